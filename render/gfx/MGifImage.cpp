#include "render/gfx/MGifImage.h"

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Runs `draw` with `bitmap` selected into a memory DC of its own.
template <class Draw> void WithBitmapDC(HBITMAP bitmap, Draw&& draw)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    draw(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
}

} // namespace

MGifImage::MGifImage() = default;

MGifImage::~MGifImage()
{
    ReleaseCanvas();
}

bool MGifImage::HasCanvasSize() const
{
    SIZE screen{};
    GetScreenSize(&screen);
    // NOTE: the logical screen is the GIF's own claim (up to 65535 x 65535): it is capped.
    return screen.cx > 0 && screen.cy > 0 &&
           static_cast<long long>(screen.cx) * screen.cy <= kMaxCanvasPixels;
}

void MGifImage::OnCanvasMade(int width, int height) {}

void MGifImage::CountFrames()
{
    // The frame count is the highest frame index reached before the walk ends or a frame fails.
    Rewind();
    int highest = 0;
    while (DecodeNextFrame() && GetFrameIndex() > highest)
        highest = GetFrameIndex();
    m_frameCount = std::max(highest, GetFrameIndex());
}

HDC MGifImage::GetCanvas()
{
    if (m_canvasDC)
        return m_canvasDC;
    if (!HasCanvasSize())
        return nullptr;
    if (m_frameCount == 0)
        CountFrames();
    Rewind();
    SIZE screen{};
    GetScreenSize(&screen);
    m_canvas = CreateCompatibleBitmap(nullptr, screen.cx, screen.cy);
    m_canvasDC = m_canvas ? CreateCompatibleDC(nullptr) : nullptr;
    if (!m_canvasDC)
    {
        ReleaseCanvas();
        return nullptr;
    }
    m_canvasOldBitmap = SelectObject(m_canvasDC, m_canvas);
    m_clear = 0;
    PatBlt(m_canvasDC, 0, 0, screen.cx, screen.cy, WHITENESS);
    RenderNextFrame();
    // NOTE: the first frame lasts its own delay from now, not from whenever the clock last read.
    m_lastFrameTime = GetTickCount();
    OnCanvasMade(screen.cx, screen.cy);
    return m_canvasDC;
}

void MGifImage::FillCanvas(COLORREF colour)
{
    SIZE screen{};
    GetScreenSize(&screen);
    const RECT whole{0, 0, screen.cx, screen.cy};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(m_canvasDC, &whole, brush);
    DeleteObject(brush);
}

void MGifImage::SaveCanvas()
{
    SIZE screen{};
    GetScreenSize(&screen);
    if (!m_saved)
        m_saved = CreateCompatibleBitmap(nullptr, screen.cx, screen.cy);
    if (m_saved)
        WithBitmapDC(m_saved, [&](HDC saved)
                     { BitBlt(saved, 0, 0, screen.cx, screen.cy, m_canvasDC, 0, 0, SRCCOPY); });
}

void MGifImage::DrawFrame(HBITMAP frame)
{
    const int width = GetFrameWidth();
    const int height = GetFrameHeight();
    if (IsTransparent())
    {
        if (IsSingleFrame())
            FillCanvas(GetKeyColor());
        TransparentImage(m_canvasDC, GetFrameLeft(), GetFrameTop(), width, height, frame, 0, 0, width, height,
                         GetKeyColor());
        return;
    }
    WithBitmapDC(frame,
                 [&](HDC source) {
                     BitBlt(m_canvasDC, GetFrameLeft(), GetFrameTop(), width, height, source, 0, 0, SRCCOPY);
                 });
}

void MGifImage::RenderNextFrame()
{
    if (!m_canvasDC)
        return;
    // 1. The frame shown so far goes as its disposal says: 8 and 12 both put the saved canvas back.
    // NOTE: the reserved methods (16 to 28 here) leave the canvas as 0 and 4 do, instead of stopping the
    // animation, as GIF89a asks of decoders that do not know them.
    const int disposal = GetDisposal();
    if ((disposal == 8 || disposal == 12) && m_saved)
    {
        SIZE screen{};
        GetScreenSize(&screen);
        WithBitmapDC(m_saved, [&](HDC saved)
                     { BitBlt(m_canvasDC, 0, 0, screen.cx, screen.cy, saved, 0, 0, SRCCOPY); });
    }

    // 2. The next frame; a single frame or a failed one stops the animation (delay 1).
    const HBITMAP frame = NextFrame();
    if (frame)
        m_shownDelay = GetDelay();
    if ((frame && GetFrameIndex() == 1 && IsSingleFrame()) || (!frame && GetFrameIndex() != 0))
        SetDelay(1);

    if (frame)
    {
        // 3. A frame to be disposed of by restoring keeps a copy of the canvas as it is before it.
        if (GetDisposal() == 8 || GetDisposal() == 12)
        {
            if (m_clear)
            {
                FillCanvas(kWhite);
                m_clear = 0;
            }
            SaveCanvas();
        }
        DrawFrame(frame);
        DeleteObject(frame);
        return;
    }

    // 4. No frame: the round is over.
    m_clear = 1;
    if (IsTransparent())
    {
        // NOTE: an animation starts its next round on white, as its first; only a single transparent frame
        // stands on its key colour (which the object then draws as transparent). Filling an animation with
        // the key would show that colour wherever later frames are transparent.
        FillCanvas(IsSingleFrame() ? GetKeyColor() : kWhite);
    }
}

bool MGifImage::IsFrameDue()
{
    const DWORD now = GetTickCount();
    if (now - m_lastFrameTime <= static_cast<DWORD>(GetDelay()) * 10)
        return false;
    m_lastFrameTime = now;
    return true;
}

void MGifImage::ReleaseCanvas()
{
    if (m_canvasDC)
    {
        SelectObject(m_canvasDC, m_canvasOldBitmap);
        DeleteDC(m_canvasDC);
    }
    if (m_canvas)
        DeleteObject(m_canvas);
    if (m_saved)
        DeleteObject(m_saved);
    m_canvasDC = nullptr;
    m_canvas = nullptr;
    m_canvasOldBitmap = nullptr;
    m_saved = nullptr;
    Rewind();
}
