#pragma once

#include "platform/gdi/Gdi.h"

// A pen object holding one GDI pen; MDrawContext::SelectPen selects its handle. Made and destroyed by its
// owner (a skin, a region that draws a thin rule).
class MPen
{
public:
    static constexpr int kSolid = 0;
    static constexpr int kDotted = 2;

    // A pen of the colour (0x00RRGGBB), width and style (kSolid or kDotted); the caller deletes it.
    static MPen* Create(DWORD colour, int width = 1, int style = kSolid);
    ~MPen();
    MPen(const MPen&) = delete;
    MPen& operator=(const MPen&) = delete;

    HPEN GetHandle() const { return m_pen; }
    DWORD GetColor() const { return m_colour; }

private:
    MPen(HPEN pen, DWORD colour) : m_pen(pen), m_colour(colour) {}

    HPEN m_pen;
    DWORD m_colour;
};
