/*
 * Paints solid rectangles, outlines and lines on a device context, putting back the pens and
 * brushes it replaces there.
 */
#include "platform/mfc/detail/ControlPaint.h"

#include "platform/gdi/Gdi.h"

namespace tovix::mfc
{

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF colour)
{
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    // Rectangle also fills with the selected brush; the null brush leaves the inside as it was.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldBrush);
    // The pen must be out of the context before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace tovix::mfc
