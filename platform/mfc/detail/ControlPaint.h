#pragma once

// Drawing in one colour, as the controls paint themselves: each makes its brush or pen and deletes it again.

#include "platform/gdi/GdiTypes.h"

namespace tovix::mfc
{

void Fill(HDC dc, const RECT& rect, COLORREF colour);
// The rectangle's outline, one pixel wide, inside it.
void Frame(HDC dc, const RECT& rect, COLORREF colour);
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

} // namespace tovix::mfc
