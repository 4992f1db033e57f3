/*
 * Lets a page's select field be chosen from, using two pieces of state: the m_editing flag and the
 * owned native list in m_popup. Activate and Reopen only set the flag and call NoteChange; the
 * list is created later by Paint, because its place comes from the page's focused region. The two
 * can differ: editing without a list means the list is still to be opened, and a list may outlive
 * the editing until ClosePopup. The list reports back through OnPopupChoice and EndEditing.
 * Everything asks GetSelect for the field and treats null as nothing to do.
 */
#include "render/page/MSelectControl.h"

#include "render/page/CCSelect.h"
#include "render/page/ChoiceListSender.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/text/TextEscapes.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/zone/IDisplayZone.h"
#include "contracts/IUINotify.h"
#include "render/skin/MSkin.h"

#include <algorithm>

namespace
{

// The list drops this much below the control.
constexpr int kListHeight = 130;
constexpr UINT kPopupId = 1;

} // namespace

MSelectControl::MSelectControl(MFont* font) : m_font(font) {}

MSelectControl::~MSelectControl()
{
    // The list holds a pointer to this control, so it is detached and its window closed before the
    // members go.
    ClosePopup();
}

MHtmlSelect* MSelectControl::GetSelect() const
{
    MHtmlControl* field = GetField();
    // The type check makes the cast valid; any other field, or none, gives null.
    return field && field->GetType() == MHtmlControl::kSelect ? static_cast<MHtmlSelect*>(field) : nullptr;
}

int MSelectControl::GetOptionCount() const
{
    const MHtmlSelect* select = GetSelect();
    return select ? select->GetOptionCount() : 0;
}

void MSelectControl::GetPreferredSize(SIZE& out) const
{
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    int widest = 0;
    if (const MHtmlSelect* select = GetSelect(); select && m_font)
        for (int i = 0; i < select->GetOptionCount(); i++)
        {
            SIZE text = {};
            m_font->MeasureString(text, select->GetOptionText(i));
            widest = std::max<int>(widest, text.cx);
        }
    // With a font height of 16 and a widest option of 50 this gives 76 by 20. Without options 16 +
    // 10 is raised to 40.
    out = SIZE{std::max(fontHeight + widest + 10, 40), fontHeight + 4};
}

CString MSelectControl::GetValueText() const
{
    const MHtmlSelect* select = GetSelect();
    return select ? select->GetDisplayText() : CString();
}

void MSelectControl::Activate(IUINotify* notify)
{
    MHtmlSelect* select = GetSelect();
    if (!select)
        return;
    if (select->IsMultiple())
    {
        AskForChoices();
        return;
    }
    // A second activation ends the editing and returns without touching m_popup. A list left over
    // this way gets the focus at the next activation, and Paint then opens no second one.
    if (m_editing)
    {
        m_editing = 0;
        NoteChange();
        return;
    }
    if (m_popup)
        m_popup->SetFocus();
    m_editing = 1;
    NoteChange();
}

void MSelectControl::AskForChoices()
{
    // Activate has already checked that there is a select, so it is used here without a test.
    const MHtmlSelect* select = GetSelect();
    SendChoiceList(select->GetDisplayText(), this, *select);
}

void MSelectControl::OpenPopup(const RECT& rect)
{
    MQZPage* page = GetCurrentWindowPage();
    const MRegion* region = page ? page->GetFocusRegion() : nullptr;
    const HWND view = MUIApp::GetInstance().GetView();
    MHtmlSelect* select = GetSelect();
    // Returning here leaves m_popup null while m_editing stays set: Paint draws the plain box, and
    // the next focused paint tries again.
    if (!region || !view || !select || !m_font)
        return;
    RECT place = {};
    page->PageRectToScreen(place, region->GetBounds());
    MFont* font = m_font;
    const int placeHeight = place.bottom - place.top;
    // On a page shown scaled, the font is scaled by the same ratio: a height of 16 in a region 20
    // tall shown 10 tall becomes 8. The test for a positive height guards the division.
    if (placeHeight != region->GetHeight() && region->GetHeight() > 0)
        font = MFont::Get(std::max(1, m_font->GetHeight() * placeHeight / region->GetHeight()),
                          m_font->GetStyle());
    // A combo box's window height includes its dropped list. It is added after placeHeight is
    // taken, or the font ratio would be wrong.
    place.bottom += kListHeight;
    auto popup = std::make_unique<CCSelect>(select);
    popup->SetSelectControl(this);
    if (!popup->Create(CBS_DROPDOWNLIST | WS_VISIBLE, place, view, kPopupId))
        return;
    popup->SetFont(font);
    // Strings go in unsorted and in option order, so that a list index equals an option index, as
    // SetCurSel needs.
    for (int i = 0; i < select->GetOptionCount(); i++)
        popup->AddString(select->GetOptionText(i));
    popup->SetCurSel(select->GetSelectedIndex());
    // The member is set before the list drops, so that a call back into this control meanwhile
    // finds it.
    m_popup = std::move(popup);
    m_popup->ShowDropDown(TRUE);
}

void MSelectControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    if (m_editing && focused && !m_popup)
    {
        OpenPopup(rect);
        if (m_popup)
            return;
    }
    PaintBox(surface, rect, focused);
    if (focused && !m_editing)
        DrawFocusFrame(rect, surface);
}

void MSelectControl::PaintBox(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    surface->DrawRoundRect(rect, 3, skin->GetSelectPen(focused), skin->GetSelectFillBrush(focused),
                           skin->GetSelectFrameBrush(focused));
    const int height = rect.bottom - rect.top;
    const CString text = GetValueText();
    if (!text.IsEmpty())
    {
        surface->SelectFont(m_font);
        surface->SetTextColor(skin->GetPageTextColor());
        surface->DrawText(text, RECT{rect.left + 3, rect.top, rect.right - height, rect.bottom}, DT_VCENTER);
    }
    // The arrow part is never narrower than 17: a height of 18 gives 17, a height of 24 gives 21.
    const int edge = height < 20 ? rect.right - 17 : rect.right - (height - 3);
    surface->SelectPen(skin->GetPlainFramePen());
    surface->DrawLine(edge, rect.top + 1, edge, rect.bottom - 1);
    RECT arrow = {edge + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    // An odd width gives the arrow a middle column.
    if ((arrow.right - arrow.left) % 2 == 0)
        arrow.right--;
    surface->FillRect(arrow, skin->GetSelectArrowBrush(focused));
    surface->SelectPen(skin->GetArrowPen());
    surface->DrawArrow(arrow, 8);
}

int MSelectControl::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (!m_editing || (command != IDisplayZone::kKeyUp && command != IDisplayZone::kKeyDown))
        return -1;
    // Editing is on here, so for a single select Activate takes the branch that ends it.
    if (argument == VK_F2)
        Activate(notify);
    return 0;
}

void MSelectControl::ClosePopup()
{
    if (!m_popup)
        return;
    // The list may be reporting to us from its own procedure: it is unbound first, so that it gets only the
    // default handling while it goes.
    std::unique_ptr<CCSelect> popup = std::move(m_popup);
    // m_popup is already null, so a nested call during the closing returns at once. The object
    // itself lives until this method ends, after its window.
    const HWND window = popup->Detach();
    if (window)
    {
        SendMessageW(window, WM_CLOSE, 0, 0);
        // WM_CLOSE may already have destroyed the window, so it is tested before it is destroyed
        // here.
        if (IsWindow(window))
            DestroyWindow(window);
    }
}

void MSelectControl::Reopen(int open)
{
    const MHtmlSelect* select = GetSelect();
    if (!open)
        EndEditing();
    else if (select && !select->IsMultiple())
    {
        m_editing = 1;
        NoteChange();
    }
}

void MSelectControl::OnPopupChoice()
{
    if (IUINotify* notify = MUIApp::GetInstance().GetCurrentNotify())
        notify->Redraw(0, -1, 1);
    if (MHtmlSelect* select = GetSelect())
        select->ApplySelection();
}

void MSelectControl::EndEditing()
{
    // The flag is cleared before the list goes: a focused paint that found it set and no list
    // would open a new one.
    m_editing = 0;
    NoteChange();
    ClosePopup();
}

void MSelectControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    if (const MHtmlSelect* select = GetSelect())
        DumpSelect(*select, out);
}

void MSelectControl::DumpSelect(const MHtmlSelect& select, CString& out)
{
    out.AppendFormat(u" = \"%s\" options %d", EscapeLineEnds(select.GetDisplayText()),
                     select.GetOptionCount());
    if (select.IsMultiple())
        out += u" multiple";
    // With options 0 and 2 selected the line ends in " selected 0,2"; with none the part is left
    // out.
    CString selected;
    for (int i = 0; i < select.GetOptionCount(); i++)
        if (select.IsOptionSelected(i))
            selected.AppendFormat(selected.IsEmpty() ? u"%d" : u",%d", i);
    if (!selected.IsEmpty())
        out += u" selected " + selected;
}
