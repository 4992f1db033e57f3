#pragma once

#include "render/page/MControl.h"

class MFont;

// A text label on a page: one text in one colour at a font size, as wide as the line.
class MTxtControl : public MControl
{
public:
    // The font is the plain font of the size (not owned); the colour is 0x00RRGGBB.
    MTxtControl(const CString& name, const CString& text, DWORD colour, int fontSize);

    CString GetName() const override { return m_name; }
    CString GetValueText() const override { return m_text; }
    void SetText(const CString& text) { m_text = text; }
    // The text from the rectangle's top left corner.
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // Width -1 (the line width), height the font size.
    void GetPreferredSize(SIZE& out) const override { out = SIZE{-1, m_fontSize}; }
    void DumpDetails(CString& out) const override;

private:
    int m_fontSize;
    DWORD m_colour;
    MFont* m_font;
    CString m_name;
    CString m_text;
};
