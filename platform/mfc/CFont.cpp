/*
 * Replaces or frees the one owned GDI handle, making the new font before deleting the old so that
 * failure keeps it.
 */
#include "platform/mfc/CFont.h"

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont)
{
    HFONT font = CreateFontIndirectW(logFont);
    if (!font)
        return FALSE;
    DeleteObject();
    m_hObject = font;
    return TRUE;
}
