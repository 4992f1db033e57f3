/*
 * Holds one fill: a GDI brush handle, a pattern bitmap with its brush, or a pair of gradient
 * vertices, with the mode that tells which to use. The setters that make or take a brush first
 * drop the old handles; SetGradient only rewrites mode and vertices. Owned handles are freed in
 * DeleteHandles, which the destructor calls too.
 */
#include "render/gfx/MBrush.h"

#include "render/gfx/ColorRef.h"

namespace
{

// GDI's gradient channels are 16-bit: the 8-bit value times 256.
void SetVertexColour(TRIVERTEX& vertex, DWORD colour)
{
    // 0x00FF8040 gives Red 0xFF00, Green 0x8000 and Blue 0x4000.
    vertex.Red = static_cast<COLOR16>(((colour >> 16) & 0xFF) << 8);
    vertex.Green = static_cast<COLOR16>(((colour >> 8) & 0xFF) << 8);
    vertex.Blue = static_cast<COLOR16>((colour & 0xFF) << 8);
    vertex.Alpha = 0;
}

} // namespace

MBrush::MBrush() = default;

MBrush::~MBrush()
{
    DeleteHandles();
}

int MBrush::SetColor(DWORD colour)
{
    DeleteHandles();
    m_mode = kSolid;
    m_brush = CreateSolidBrush(RgbToColorRef(colour));
    m_colour = colour;
    return 1;
}

int MBrush::SetColorAlpha(DWORD colour, int alpha)
{
    SetColor(colour);
    m_alpha = alpha;
    return 1;
}

int MBrush::SetGradient(DWORD first, DWORD second, bool vertical)
{
    m_mode = vertical ? kVerticalGradient : kHorizontalGradient;
    SetVertexColour(m_vertices[0], first);
    SetVertexColour(m_vertices[1], second);
    return 1;
}

int MBrush::SetNull()
{
    DeleteHandles();
    m_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    m_stockBrush = true;
    return m_brush != nullptr;
}

void MBrush::SetPattern(HBITMAP bitmap, HBRUSH brush)
{
    // The old handles are deleted first, so the caller must not pass in the ones already held.
    DeleteHandles();
    m_mode = kPattern;
    m_pattern = bitmap;
    m_brush = brush;
}

void MBrush::DeleteHandles()
{
    if (m_brush && !m_stockBrush)
        DeleteObject(m_brush);
    if (m_pattern)
        DeleteObject(m_pattern);
    m_brush = nullptr;
    m_pattern = nullptr;
    m_stockBrush = false;
}
