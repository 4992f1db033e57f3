/*
 * Draws the two forms of a block's show/hide button, a small box with a summary and a titled bar
 * with an arrow. Neither keeps a collapsed flag of its own: both ask the start marker each time,
 * so the picture and the command follow the marker. Activation, shared by both, only sends a
 * command text and changes nothing here.
 */
#include "render/page/MDivControl.h"

#include "render/page/MDivRegion.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

MDivControl::MDivControl(MDivRegion* start, MDivRegion* end) : m_start(start), m_end(end) {}

bool MDivControl::IsCollapsed() const
{
    // Without a start marker the button is drawn as collapsed, though Activate then does nothing.
    return !m_start || m_start->IsCollapsed();
}

void MDivControl::GetPreferredSize(SIZE& out) const
{
    out = SIZE{-1, MUIApp::GetInstance().GetNormalFontHeight() + 4};
}

void MDivControl::Activate(IUINotify* notify)
{
    if (!m_start)
        return;
    CString text;
    // The text names the wanted state, not the present one: a collapsed block with the id "news"
    // sends "ext:div:news:show".
    text.Format(u"ext:div:%s:%s", m_start->GetId(), IsCollapsed() ? u"show" : u"hide");
    SendControlCommand(text);
}

void MDivControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    // The box is a square made from the row's height less a pixel above and below: a row 20 high
    // gives a side of 18.
    const int side = (rect.bottom - 1) - (rect.top + 1);
    const RECT outer = {rect.left + 1, rect.top + 1, rect.left + 1 + side, rect.bottom - 1};
    if (focused)
    {
        surface->SelectPen(skin->GetBoxFocusPen());
        surface->DrawFrame(outer, 0);
    }
    RECT box = outer;
    // Shrunk with or without focus, so the box keeps its place and the focus frame takes the
    // outermost pixel.
    InflateRect(&box, -1, -1);
    surface->SelectPen(skin->GetBoxFramePen());
    surface->DrawFrame(box, 0);
    InflateRect(&box, -1, -1);
    surface->FillRect(box, skin->GetBoxBrush());
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // Half the thickness of a bar: a box 14 wide gives 1, so bars 2 thick. Below a width of 10 the
    // division gives 0 and the bars have no thickness.
    const int half = (box.right - box.left) / 10;
    MBrush* bars = skin->GetControlBackgroundBrush();
    surface->FillRect(RECT{box.left + 2, cy - half, box.right - 2, cy + half}, bars);
    // An open block ends with the single bar, a minus; the second bar, the summary and the count
    // belong to the collapsed look.
    if (!IsCollapsed())
        return;
    surface->FillRect(RECT{cx - half, box.top + 2, cx + half, box.bottom - 2}, bars);
    surface->SelectFont(MUIApp::GetInstance().GetNormalFont());
    surface->SetTextColor(skin->GetControlTextColor());
    surface->DrawText(m_summary, RECT{outer.right + 5, rect.top, rect.right, rect.bottom}, DT_VCENTER);
    if (m_lineCount <= 0)
        return;
    CString count;
    count.Format(u"[%d]", m_lineCount);
    surface->DrawText(count, RECT{rect.right - 40, rect.top, rect.right, rect.bottom}, DT_RIGHT | DT_VCENTER);
}

void MDivControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" \"%s\" lines %d", EscapeLineEnds(m_summary), m_lineCount);
}

MDivControlEx::MDivControlEx(MDivRegion* start, MDivRegion* end, const CString& title, MFont* font)
    : MDivControl(start, end), m_titleFont(font), m_title(title)
{
}

void MDivControlEx::GetPreferredSize(SIZE& out) const
{
    // Paint takes 4 pixels off the top and 3 off the bottom, so a font 16 high gives a row of 30
    // and a bar of 23.
    out = SIZE{0, (m_titleFont ? m_titleFont->GetHeight() : 0) + 14};
}

void MDivControlEx::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    const RECT bar = {rect.left + 9, rect.top + 4, rect.right - 9, rect.bottom - 3};
    surface->FillRect(bar, skin->GetBlockBarBrush(focused));
    surface->SelectPen(skin->GetBlockBarPen(focused));
    surface->DrawFrame(bar, 0);
    RECT grown = bar;
    InflateRect(&grown, 1, 1);
    surface->SelectPen(skin->GetBlockBarOuterPen(focused));
    surface->DrawFrameCutCorners(grown, 2);
    const int height = grown.bottom - grown.top;
    // Leaves an arrow box of 9 or 10 pixels in the middle of the bar's height: 25 shrinks by 8 on
    // each side to 9, and 24 by 7 to 10.
    const int shrink = (height - 9) / 2;
    RECT box = {grown.left + 3, grown.top, grown.left + 3 + height, grown.bottom};
    InflateRect(&box, -shrink, -shrink);
    surface->FillRect(box, skin->GetArrowBoxBrush(focused));
    // The box itself grows with each frame, so the arrow and the title's start are measured from
    // the outer one: 9 becomes 11, then 13.
    InflateRect(&box, 1, 1);
    surface->SelectPen(skin->GetArrowBoxInnerPen());
    surface->DrawFrameCutCorners(box, 2);
    InflateRect(&box, 1, 1);
    surface->SelectPen(skin->GetArrowBoxOuterPen());
    surface->DrawFrameCutCorners(box, 3);
    surface->SelectPen(skin->GetArrowPen());
    surface->DrawArrow(box, IsCollapsed() ? 2 : 8);
    if (m_title.IsEmpty() || !m_titleFont)
        return;
    surface->SelectFont(m_titleFont);
    surface->SetTextColor(skin->GetBlockTitleColor(focused));
    surface->DrawText(m_title,
                      RECT{box.right + (box.right - box.left) / 2, grown.top, grown.right, grown.bottom},
                      DT_VCENTER);
}

void MDivControlEx::DumpDetails(CString& out) const
{
    // Calls the base control's dump and not MDivControl's, so the summary and line count are left
    // out for a titled bar.
    MControl::DumpDetails(out);
    out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_title));
}
