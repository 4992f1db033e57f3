/*
 * Paints one text in a fixed colour and font, and adds that text to the control's dump.
 */
#include "render/page/MTxtControl.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"

MTxtControl::MTxtControl(const CString& name, const CString& text, DWORD colour, int fontSize)
    : m_fontSize(fontSize), m_colour(colour), m_font(MFont::Get(fontSize, 0)), m_name(name), m_text(text)
{
}

void MTxtControl::Paint(MDrawContext* surface, const RECT& rect, bool)
{
    // DrawText is passed neither colour nor font, so both must be set on the surface first.
    surface->SetTextColor(m_colour);
    surface->SelectFont(m_font);
    surface->DrawText(m_text, rect, 0);
}

void MTxtControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" text \"%s\"", EscapeLineEnds(m_text));
}
