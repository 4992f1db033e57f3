#include "render/gfx/MDrawContext.h"

#include "platform/kernel/Kernel.h"

#include <algorithm>

namespace
{

constexpr int kSteps = 8;
constexpr int kLongestDuration = 8000;
constexpr int kDurationBeyondLongest = 100;
constexpr int kSmallestPushStep = 12;

// Milliseconds a frame lasts.
DWORD FrameTime(int duration)
{
    if (duration > kLongestDuration)
        duration = kDurationBeyondLongest;
    return static_cast<DWORD>(std::max(duration, 0) / kSteps);
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// An off-screen picture for the frames of a transition, deleted with the object.
class Picture
{
public:
    Picture(HDC like, int width, int height)
        : m_dc(CreateCompatibleDC(like)), m_bitmap(CreateCompatibleBitmap(like, width, height)),
          m_previous(SelectObject(m_dc, m_bitmap))
    {
    }
    ~Picture()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// A picture of one rectangle (from `from` at its own place) with lines over its two top rows.
void CopyWithTopLines(const Picture& picture, HDC from, const RECT& area, int width, int height)
{
    BitBlt(picture.Dc(), 0, 0, width, height, from, area.left, area.top, SRCCOPY);
    Line(picture.Dc(), 0, 0, width, 0);
    Line(picture.Dc(), 0, 1, width, 1);
}

} // namespace

void MDrawContext::PlayWipeTransition(HDC dc, int effect, int duration, const RECT* rect)
{
    const RECT area = rect ? *rect : m_bounds;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int dx = width / kSteps;
    const int dy = height / kSteps;
    const DWORD frame = FrameTime(duration);
    const bool vertical = effect == 1 || effect == 2 || effect == 5 || effect == 6;
    const bool steps = vertical ? dy > 0 : dx > 0;
    switch (steps ? effect : 0)
    {
    case 1: // the new picture comes up from the bottom
        for (int y = area.bottom - dy; y > area.top; y -= dy)
        {
            BitBlt(dc, area.left, y, width, area.bottom - y, m_dc, area.left, area.top, SRCCOPY);
            Line(dc, area.left, y, area.right, y);
            Sleep(frame + 10);
        }
        break;
    case 2: // down from above: the picture's top at top - height + dy, then dy lower each frame
        for (int shown = dy; shown < height; shown += dy)
        {
            BitBlt(dc, area.left, area.top, width, shown, m_dc, area.left, area.bottom - shown, SRCCOPY);
            Line(dc, area.left, area.top + shown, area.right, area.top + shown);
            Sleep(frame);
        }
        break;
    case 3: // in from the right
        for (int x = area.right - dx; x > area.left; x -= dx)
        {
            BitBlt(dc, x, area.top, area.right - x, height, m_dc, area.left, area.top, SRCCOPY);
            Line(dc, x, area.top, x, area.bottom);
            Sleep(frame);
        }
        break;
    case 4: // in from the left
        for (int shown = dx; shown < width; shown += dx)
        {
            BitBlt(dc, area.left, area.top, shown, height, m_dc, area.right - shown, area.top, SRCCOPY);
            Line(dc, area.left + shown, area.top, area.left + shown, area.bottom);
            Sleep(frame);
        }
        break;
    case 5: // the old picture is pushed down below the growing new one
    {
        Picture old(m_dc, width, height);
        CopyWithTopLines(old, dc, area, width, height);
        DWORD sleep = frame;
        for (int k = 0; k < height; k += dy)
        {
            BitBlt(dc, area.left, area.top, width, k, m_dc, area.left, area.top, SRCCOPY);
            BitBlt(dc, area.left, area.top + k, width, height - k, old.Dc(), 0, 0, SRCCOPY);
            if (k > height / 2)
                sleep += 5;
            Sleep(sleep);
        }
        break;
    }
    case 6: // the new picture drops in from the top edge down over the old one
    {
        Picture fresh(m_dc, width, height);
        CopyWithTopLines(fresh, m_dc, area, width, height);
        DWORD sleep = frame;
        for (int y = height; y > 0; y -= dy)
        {
            BitBlt(dc, area.left, area.top + y, width, height - y, fresh.Dc(), 0, 0, SRCCOPY);
            if (y < height / 2)
                sleep += 6;
            Sleep(sleep);
        }
        break;
    }
    default:
        break;
    }
    CopyTo(dc, nullptr);
}

void MDrawContext::PlayPushTransition(HDC dc, int effect, int duration, const RECT* rect)
{
    const RECT area = rect ? *rect : m_bounds;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const DWORD frame = FrameTime(duration);
    const int kind = effect % 4;
    const bool vertical = kind == 0 || kind == 1;
    const bool steps = vertical ? height / kSteps > 0 : width > 0;
    if (!steps || kind < 0)
    {
        CopyTo(dc, nullptr);
        return;
    }
    // The old picture and the new one side by side (or one above the other), shown through the rectangle.
    const bool newFirst = kind == 1 || kind == 3;
    Picture both(m_dc, vertical ? width : 2 * width, vertical ? 2 * height : height);
    const int secondX = vertical ? 0 : width;
    const int secondY = vertical ? height : 0;
    BitBlt(both.Dc(), newFirst ? secondX : 0, newFirst ? secondY : 0, width, height, dc, area.left, area.top,
           SRCCOPY);
    BitBlt(both.Dc(), newFirst ? 0 : secondX, newFirst ? 0 : secondY, width, height, m_dc, area.left,
           area.top, SRCCOPY);
    auto show = [&](int sourceX, int sourceY)
    { BitBlt(dc, area.left, area.top, width, height, both.Dc(), sourceX, sourceY, SRCCOPY); };
    const int dy = height / kSteps;
    int step = width / kSteps;
    auto shrink = [&step] { step = std::max(step - 1, kSmallestPushStep); };
    switch (kind)
    {
    case 0: // up: from the old picture's top to the new one's
        for (int row = 0; row < height; row += dy)
        {
            show(0, row);
            Sleep(frame);
        }
        break;
    case 1: // down
        for (int row = height; row > 0; row -= dy)
        {
            show(0, row);
            Sleep(frame + 10);
        }
        break;
    case 2: // left
        for (int column = 0; column < width;)
        {
            show(column, 0);
            Sleep(frame);
            shrink();
            column += step;
        }
        break;
    default: // right
        shrink();
        for (int column = width - width / kSteps; column > 0;)
        {
            show(column, 0);
            Sleep(frame);
            column -= step;
            shrink();
        }
        break;
    }
    CopyTo(dc, nullptr);
}
