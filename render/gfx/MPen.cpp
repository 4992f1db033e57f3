/*
 * Ties a GDI pen to the lifetime of its object; Create deletes the handle itself when the object
 * cannot be allocated.
 */
#include "render/gfx/MPen.h"

#include "render/gfx/ColorRef.h"

#include <new>

MPen* MPen::Create(DWORD colour, int width, int style)
{
    HPEN pen = CreatePen(style == kDotted ? PS_DOT : PS_SOLID, width, RgbToColorRef(colour));
    if (!pen)
        return nullptr;
    MPen* object = new (std::nothrow) MPen(pen, colour);
    if (!object)
        DeleteObject(pen);
    return object;
}

MPen::~MPen()
{
    DeleteObject(m_pen);
}
