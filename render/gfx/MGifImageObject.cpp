#include "render/gfx/MGifImageObject.h"

#include "render/gfx/ImageFactory.h"
#include "render/gfx/ImageMemory.h"

#include <new>

std::unique_ptr<IImageObject> CreateGifImageObject(std::unique_ptr<unsigned char[]> bytes, int length)
{
    return std::unique_ptr<IImageObject>(new (std::nothrow) MGifImageObject(std::move(bytes), length));
}

MGifImageObject::MGifImageObject(std::unique_ptr<unsigned char[]> bytes, int length)
    : IResetAbleImageObject(std::move(bytes), length)
{
    m_parsed = ParseHeader(m_bytes.get(), m_length);
    JoinImageList();
}

MGifImageObject::~MGifImageObject()
{
    LeaveImageList();
    MLockGuard guard(&ImageMemory::GetLock());
    Reset();
}

void MGifImageObject::SetScale(int percent)
{
    MLockGuard guard(&ImageMemory::GetLock());
    m_scale = percent;
}

void MGifImageObject::GetSize(SIZE& out)
{
    MLockGuard guard(&ImageMemory::GetLock());
    out = {0, 0};
    if (!m_parsed || !HasCanvasSize())
        return;
    SIZE screen{};
    GetScreenSize(&screen);
    out = {static_cast<LONG>(static_cast<std::int64_t>(screen.cx) * m_scale / 100),
           static_cast<LONG>(static_cast<std::int64_t>(screen.cy) * m_scale / 100)};
}

void MGifImageObject::Draw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight)
{
    MLockGuard guard(&ImageMemory::GetLock());
    if (!m_parsed)
        return;
    if (GetFrameCount() == 0 && ImageMemory::IsOverBudget())
        ImageMemory::PurgeImages();
    const HDC canvas = GetCanvas();
    SIZE size{};
    GetSize(size);
    if (!canvas || size.cx <= 0 || size.cy <= 0)
        return;
    ResolveSize(sourceWidth, sourceHeight, size);
    ResolveSize(width, height, size);
    if (m_scale != 100)
    {
        SIZE screen{};
        GetScreenSize(&screen);
        if (IsTransparent() && IsCleared())
            TransparentImage(dc, x, y, width, height, canvas, 0, 0, screen.cx, screen.cy, GetKeyColor());
        else
            StretchBlt(dc, x, y, width, height, canvas, 0, 0, screen.cx, screen.cy, SRCCOPY);
        return;
    }
    if (IsTransparent() && GetFrameCount() == 1)
        TransparentImage(dc, x, y, width, height, canvas, sourceX, sourceY, sourceWidth, sourceHeight,
                         GetKeyColor());
    else
        StretchBlt(dc, x, y, width, height, canvas, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
}

int MGifImageObject::IsAnimated()
{
    MLockGuard guard(&ImageMemory::GetLock());
    return GetDelay() != 1 && MGifImage::GetFrameIndex() != -1 ? 1 : 0;
}

void MGifImageObject::Animate()
{
    MLockGuard guard(&ImageMemory::GetLock());
    // NOTE: an image that is not animated (one frame, or a failed one) is left alone: stepping it would
    // show the cleared canvas between two showings of its only frame.
    if (!m_parsed || !IsAnimated() || !IsFrameDue())
        return;
    if (GetFrameCount() == 0)
        GetCanvas();
    else
        RenderNextFrame();
}

void MGifImageObject::Reset()
{
    MLockGuard guard(&ImageMemory::GetLock());
    // NOTE: only what was added is taken off, and only while a canvas exists, so that resets without a draw
    // between them leave the account as it is.
    if (HasCanvas() && m_accountedPixels > 0)
        ImageMemory::SubPixels(m_accountedPixels);
    m_accountedPixels = 0;
    ReleaseCanvas();
}

void MGifImageObject::OnCanvasMade(int width, int height)
{
    // NOTE: the canvas's own pixels are counted (the logical screen), not its size at the image's percent.
    m_accountedPixels = static_cast<std::int64_t>(width) * height;
    ImageMemory::AddPixels(m_accountedPixels);
}
