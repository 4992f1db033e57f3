#pragma once

#include "platform/gdi/Gdi.h"

// A fill: a solid colour (optionally blended with a constant alpha), a pattern, or a two-colour gradient. A
// brush never set paints nothing. Brushes belong to their owners (skins, pages, styles).
class MBrush
{
public:
    static constexpr int kSolid = 0;
    static constexpr int kPattern = 1;
    static constexpr int kVerticalGradient = 2;
    static constexpr int kHorizontalGradient = 3;

    MBrush();
    // Deletes the pattern bitmap and the brush (never the stock hollow brush).
    virtual ~MBrush();
    MBrush(const MBrush&) = delete;
    MBrush& operator=(const MBrush&) = delete;

    // A solid brush of the colour (0x00RRGGBB), opaque; answers 1.
    int SetColor(DWORD colour);
    // A solid brush blended with alpha (0-255) wherever it fills; answers 1.
    int SetColorAlpha(DWORD colour, int alpha);
    // A gradient from the first colour (top, or left) to the second; the brush handle is left as it is;
    // answers 1.
    int SetGradient(DWORD first, DWORD second, bool vertical);
    // The stock hollow brush; answers whether it was obtained.
    int SetNull();
    // A pattern brush and its bitmap, made by the owner; the brush deletes both.
    void SetPattern(HBITMAP bitmap, HBRUSH brush);

    HBRUSH GetHandle() const { return m_brush; }
    int GetMode() const { return m_mode; }
    DWORD GetColor() const { return m_colour; }
    // -1 for opaque.
    int GetAlpha() const { return m_alpha; }
    // The gradient's two colours, x and y left 0 (the fill places them).
    const TRIVERTEX* GetGradientVertices() const { return m_vertices; }

private:
    void DeleteHandles();

    HBITMAP m_pattern = nullptr;
    TRIVERTEX m_vertices[2] = {};
    HBRUSH m_brush = nullptr;
    bool m_stockBrush = false;
    DWORD m_colour = 0;
    int m_mode = kSolid;
    int m_alpha = -1;
};
