/*
 * Shows a select field as a list box and leaves the choosing to the window. The constructor hands
 * the field to the base class and the methods read it back through GetSelect, testing for null.
 * GetPreferredSize and Paint both count a row as the font height and 1, so the two must change
 * together. Both use the font untested, so it must not be null.
 */
#include "render/page/MMuliSelectControl.h"

#include "render/page/ChoiceListSender.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MSelectControl.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

#include <algorithm>

MMuliSelectControl::MMuliSelectControl(std::unique_ptr<MHtmlSelect> select, MFont* font) : m_font(font)
{
    SetField(std::move(select));
}

MHtmlSelect* MMuliSelectControl::GetSelect() const
{
    // The cast holds as long as the field set is an MHtmlSelect, as the constructor ensures.
    return static_cast<MHtmlSelect*>(GetField());
}

CString MMuliSelectControl::GetValueText() const
{
    const MHtmlSelect* select = GetSelect();
    return select ? select->GetDisplayText() : CString();
}

void MMuliSelectControl::GetPreferredSize(SIZE& out) const
{
    const int count = GetSelect() ? GetSelect()->GetOptionCount() : 0;
    // Font height 16 and 3 options give 17 * 3 + 4 = 55.
    out = SIZE{-1, (m_font->GetHeight() + 1) * count + 4};
}

void MMuliSelectControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    surface->SelectPen(skin->GetControlFramePen());
    surface->FillRect(rect, focused ? skin->GetInputFocusedBrush() : skin->GetControlBackgroundBrush());
    surface->DrawFrame(rect, 0);
    const MHtmlSelect* select = GetSelect();
    if (!select)
        return;
    // NOTE: rows are cut at the box's bottom themselves instead of through a clip of the surface, which
    // would replace (and then remove) the clip the view engine paints the page under.
    const int rowHeight = m_font->GetHeight();
    // In that 55 pixel box the rows run from 3 to 19, 20 to 36 and 37 to 53, so all three are
    // whole.
    RECT row = {rect.left + 3, rect.top + 3, rect.right - 2, rect.top + 3 + rowHeight};
    surface->SelectFont(m_font);
    for (int i = 0; i < select->GetOptionCount() && row.top < rect.bottom; i++)
    {
        const bool whole = row.bottom <= rect.bottom;
        // Only the drawn copy is cut; row keeps its full height.
        const RECT shown = {row.left, row.top, row.right, std::min(row.bottom, rect.bottom)};
        const bool selected = select->IsOptionSelected(i);
        if (selected)
            surface->FillRect(shown, skin->GetSelectionBrush());
        surface->SetTextColor(selected ? skin->GetSelectionTextColor() : skin->GetControlTextColor());
        // A row cut by the bottom shows the top of its text.
        surface->DrawText(select->GetOptionText(i), shown, whole ? DT_VCENTER : DT_SINGLELINE);
        OffsetRect(&row, 0, rowHeight + 1);
    }
}

void MMuliSelectControl::Activate(IUINotify*)
{
    if (const MHtmlSelect* select = GetSelect())
        SendChoiceList(GetName(), this, *select);
}

void MMuliSelectControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    if (const MHtmlSelect* select = GetSelect())
        MSelectControl::DumpSelect(*select, out);
}
