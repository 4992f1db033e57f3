/*
 * Paints a list row with a title cut to fit. Paint compares the width left for the text with the
 * width of the last cut and calls MakeShortTitle only when they differ, so most repaints measure
 * nothing.
 */
#include "localpages/kit/MShortTitleButtonControl.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr const WCHAR* kEllipsis = u"...";
constexpr int kTextInset = 4;

} // namespace

void MShortTitleButtonControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    if (focused)
        surface->FillRect(rect, skin->GetListRowBrush(true));
    RECT text = rect;
    text.left += kTextInset;
    DrawIcon(surface, text);
    surface->SetTextColor(skin->GetRowTextColor(focused));
    surface->SelectFont(m_font);
    const int width = text.right - text.left;
    if (width != m_shortWidth)
        MakeShortTitle(width);
    surface->DrawText(m_shortTitle, text, DT_VCENTER);
}

void MShortTitleButtonControl::MakeShortTitle(int width)
{
    m_shortWidth = width;
    if (!m_font)
    {
        m_shortTitle = m_title;
        return;
    }
    SIZE title = {};
    m_font->MeasureString(title, m_title);
    // A title exactly as wide as the row is cut too.
    if (title.cx < width)
    {
        m_shortTitle = m_title;
        return;
    }
    SIZE ellipsis = {};
    m_font->MeasureString(ellipsis, kEllipsis);
    int room = width - ellipsis.cx;
    // The dots take their share first: a width of 100 with dots of 12 leaves 88 for characters.
    // With no room left, the title is the dots alone.
    const int kept = room > 0 ? m_font->FitText(room, m_title, m_title.GetLength(), false) : 0;
    m_shortTitle = m_title.Left(kept) + kEllipsis;
}
