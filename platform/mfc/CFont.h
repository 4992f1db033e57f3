#pragma once

// The class library's GDI object wrappers: CGdiObject owns one GDI handle and deletes it with itself; CFont
// holds a font.

#include "platform/gdi/Gdi.h"

class CGdiObject
{
public:
    CGdiObject() = default;
    // Deletes the handle when there is one.
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Deletes the handle; FALSE when there is none.
    BOOL DeleteObject();

    HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject
{
public:
    // Makes the font of the record, replacing the one held; FALSE when GDI refuses it.
    BOOL CreateFontIndirect(const LOGFONTW* logFont);

    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};
