/*
 * Keeps a row of buttons, sizes the bar to them, and turns pen events on the bar into presses and
 * clicks. Replacing the row goes through one sequence: drop the old buttons, build the new ones,
 * then run the change hook, measure the thickness and lay out again. Pen points arrive in screen
 * coordinates and are converted to content coordinates, in which the buttons' rectangles are kept.
 * The pen handlers share m_pressed, a plain pointer into the row, so code that removes or replaces
 * a button must clear it first.
 */
#include "ui/bar/MButtonBarWin.h"

#include "contracts/IRunTimeHub.h"
#include "contracts/WindowCommands.h"
#include "net/services/CDLinkList.h"
#include "net/services/MCDData.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/zone/MMidLayoutOuter.h"

#include "platform/gdi/Rects.h"

#include <algorithm>
#include <utility>

namespace
{

constexpr int kRowMargin = 2;
constexpr int kRowShareDivisor = 5;

// The unique_ptr takes ownership of the new image, which later moves into the button.
std::unique_ptr<IImageObject> SlotImage(int slot)
{
    return std::unique_ptr<IImageObject>(
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100));
}

} // namespace

MButtonBarWin::MButtonBarWin()
{
    SetDockSide(kDockBottom);
    // An empty set raises the thickness from the fields' initial 10 to the minimum 18. Inside the
    // constructor the virtual calls it makes reach this class's versions, not a derived bar's.
    SetButtons(nullptr);
    m_trackPen = true;
}

// Only the side across the bar is cut down; the length stays that of the available area. Docked at
// the bottom with height 30, an area from 0 to 320 gives a strip from 290 to 320.
void MButtonBarWin::Layout(const RECT& available, bool)
{
    RECT rect = available;
    switch (GetDockSide())
    {
    case kDockTop:
        rect.bottom = rect.top + m_barHeight;
        break;
    case kDockLeft:
        rect.right = rect.left + m_barWidth;
        break;
    case kDockRight:
        rect.left = rect.right - m_barWidth;
        break;
    case kDockBottom:
        rect.top = rect.bottom - m_barHeight;
        break;
    default:
        break;
    }
    SetRect(rect);
}

void MButtonBarWin::LayoutContent(const RECT& content)
{
    MMidLayoutOuter layouter(this);
    switch (GetDockSide())
    {
    case kDockTop:
    case kDockBottom:
        layouter.SetMode(MMidLayoutOuter::kStretch);
        layouter.SetGap(0);
        layouter.SetMargin(kRowMargin);
        // A bar 240 wide limits each button to 240 / 5 = 48.
        layouter.SetLimit((content.right - content.left) / kRowShareDivisor);
        break;
    case kDockLeft:
    case kDockRight:
        layouter.SetMode(MMidLayoutOuter::kColumn);
        break;
    default:
        break;
    }
    layouter.Layout(content);
}

void MButtonBarWin::DrawContent(MDrawContext* surface)
{
    DrawBackground(surface);
    // Asked once per paint, so all buttons get the same look.
    const bool active = IsActive();
    for (const zentlib::RefPtr<MBarBtn>& button : m_buttons)
        button->Paint(surface, active);
}

void MButtonBarWin::DrawBackground(MDrawContext* surface)
{
    MSkinCommandBar& look = MSkin::GetCurrent()->commandBar;
    const RECT& rect = GetScreenRect();
    surface->FillSplit(rect, &look.backgroundTop, &look.backgroundBottom, 50, true);
    surface->SelectPen(look.edgePen.get());
    surface->DrawLine(rect.left, rect.top, rect.right, rect.top);
    surface->SelectPen(look.secondEdgePen.get());
    surface->DrawLine(rect.left, rect.top + 1, rect.right, rect.top + 1);
    surface->SelectPen(nullptr);
}

// Needed before comparing a pen point with a button's rectangle or passing it to a button.
POINT MButtonBarWin::ToContent(POINT point)
{
    POINT content;
    ScreenToContent(&content, point);
    return content;
}

int MButtonBarWin::OnPenDown(POINT point, IUINotify*)
{
    if (!PtInRect(&GetScreenRect(), point))
        return 0;
    // Releases a press whose pen up never cleared it, so it does not stay lit beside the new one.
    DropPressed();
    m_pressed = HitTest(point);
    // A disabled button is remembered in m_pressed too, but its pressed flag is not set here, and
    // OnPenUp requires that flag before it clicks.
    if (m_pressed && m_pressed->IsEnabled())
    {
        if (m_trackPen)
        {
            m_pressed->OnPenDown(ToContent(point));
            Invalidate(false);
        }
        else
            m_pressed->Activate();
    }
    return 1;
}

// Pen moves matter only while a press is tracked. Once the pen leaves the button m_pressed is
// null, so sliding back does not press it again.
int MButtonBarWin::OnPenMove(POINT point, IUINotify*)
{
    if (!m_trackPen || !m_pressed)
        return 0;
    if (!PtInRect(&GetScreenRect(), point))
        m_pressed->SetPressed(false);
    else if (HitTest(point) == m_pressed)
    {
        m_pressed->OnPenMove(ToContent(point));
        return 0;
    }
    else
        m_pressed->OnCancel();
    m_pressed = nullptr;
    Invalidate(false);
    return 0;
}

int MButtonBarWin::OnPenUp(POINT point, IUINotify*)
{
    if (!PtInRect(&GetScreenRect(), point))
        return 0;
    MBarBtn* button = HitTest(point);
    // A click needs the pen to come up over the same button that went down, with its pressed flag
    // still set.
    if (m_trackPen && button && button == m_pressed && button->IsPressed())
    {
        m_pressed = nullptr;
        // The flag must still be set during this call, because the button's OnPenUp activates only
        // while pressed; it is therefore cleared afterwards.
        if (OnButtonClicked(button) == 0)
            button->OnPenUp(ToContent(point));
        button->SetPressed(false);
        Invalidate(false);
    }
    return 1;
}

LRESULT MButtonBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command != WindowCommand::kSetButtons)
        return -1;
    SetButtons(ArgumentOf<WindowCommand::kSetButtons>(argument));
    return 1;
}

void MButtonBarWin::Dump(CString& out, int level)
{
    MWindowView::Dump(out, level);
    for (const zentlib::RefPtr<MBarBtn>& button : m_buttons)
        button->Dump(out, level + 1);
}

void MButtonBarWin::OnButtonsChanged() {}

int MButtonBarWin::SetButtonsFromContentItem(const CString& itemName, const CString& currentUrl)
{
    MCDData* items = GetRunTimeContentItems();
    CDLinkList links;
    // A failed load returns before the row is touched, so the old buttons stay.
    if (!items || !items->LoadLinkList(itemName, links))
        return 0;
    return SetButtonsFromLinkList(links, currentUrl);
}

int MButtonBarWin::SetButtonsFromLinkList(const CDLinkList& links, const CString& currentUrl)
{
    // Tested before RemoveAllButtons, so an empty list cannot wipe the row.
    if (links.GetCount() == 0)
        return 0;
    RemoveAllButtons();
    for (int index = 0; index < links.GetCount(); ++index)
    {
        // Content items come from the maker's servers: their addresses run as the proxy road's links do.
        const CDLinkEntry& link = links.GetAt(index);
        std::unique_ptr<IImageObject> image(CreateImageFromBuffer(link.image));
        // Without an image the button is still made and shows its label alone.
        if (image)
            image->SetTransparentColor(MSkinImageTable::kTransparentColorRef);
        auto button = zentlib::MakeRef<MBarBtn>();
        // With command -1 the button has no command, so activating it posts the address held as
        // its name.
        button->Init(link.secondText.GetString(), link.firstText.GetString(), -1, std::move(image));
        // This marks the current address without setting m_pressed, so DropPressed does not clear
        // the mark; ReleaseAllPressed does.
        button->SetPressed(link.firstText == currentUrl);
        m_buttons.push_back(std::move(button));
    }
    ButtonsReplaced();
    return 1;
}

int MButtonBarWin::SetButtons(const MBtnSet* set)
{
    RemoveAllButtons();
    for (int index = 0; set && index < set->count; ++index)
    {
        const MBtnRow& row = set->rows[index];
        const bool showsIcon = row.icon != -1 && row.type != MBtnSet::kTypeTextOnly;
        std::unique_ptr<IImageObject> image = showsIcon ? SlotImage(row.icon) : nullptr;
        auto button = zentlib::MakeRef<MBarBtn>();
        // Must come before Init: the image is moved away there, and the test would then see null
        // and record -1.
        button->SetIconSlot(image ? row.icon : -1);
        button->Init(row.label, row.name, row.command, std::move(image));
        if (row.type == MBtnSet::kTypeDisabled)
            button->SetEnabled(false);
        m_buttons.push_back(std::move(button));
    }
    ButtonsReplaced();
    return 1;
}

// The order matters: the hook may still change buttons before they are measured, and the layout
// needs the new thickness.
void MButtonBarWin::ButtonsReplaced()
{
    OnButtonsChanged();
    UpdateBarSize();
    Relayout();
}

int MButtonBarWin::OnButtonClicked(MBarBtn*)
{
    return 0;
}

// Starts again from the minimum, so the bar can shrink as well as grow. Buttons of 48 x 44 and 30
// x 50 give width 48 and height 50, each taken from a different button.
void MButtonBarWin::UpdateBarSize()
{
    SetBarSize(kMinThickness, kMinThickness);
    for (const zentlib::RefPtr<MBarBtn>& button : m_buttons)
    {
        SIZE size = {};
        button->GetSize(&size);
        SetBarSize(std::max<int>(m_barWidth, size.cx), std::max<int>(m_barHeight, size.cy));
    }
}

void MButtonBarWin::SetBarSize(int width, int height)
{
    m_barWidth = width;
    m_barHeight = height;
}

void MButtonBarWin::AddButton(zentlib::RefPtr<MBarBtn> button)
{
    SIZE size = {};
    // Measured before the move below, which leaves the parameter empty. No layout follows, so the
    // caller must start one to place the button.
    button->GetSize(&size);
    m_buttons.push_back(std::move(button));
    SetBarSize(std::max<int>(m_barWidth, size.cx), std::max<int>(m_barHeight, size.cy));
}

void MButtonBarWin::RemoveAllButtons()
{
    // The pointer holds no reference and would dangle once the row is cleared.
    m_pressed = nullptr;
    m_buttons.clear();
    SetBarSize(kMinThickness, kMinThickness);
}

MBarBtn* MButtonBarWin::GetButton(int index) const
{
    if (index < 0 || index >= GetButtonCount())
        return nullptr;
    return m_buttons[static_cast<size_t>(index)].Get();
}

zentlib::RefPtr<MBarBtn> MButtonBarWin::ReplaceButton(int index, zentlib::RefPtr<MBarBtn> button)
{
    if (!GetButton(index))
        return nullptr;
    if (GetButton(index) == m_pressed)
        m_pressed = nullptr;
    // The old button's reference passes to the caller. Thickness and layout are not updated here.
    return std::exchange(m_buttons[static_cast<size_t>(index)], std::move(button));
}

int MButtonBarWin::FindButton(LPCWSTR name, int command) const
{
    for (int index = 0; index < GetButtonCount(); ++index)
    {
        const MBarBtn* button = m_buttons[static_cast<size_t>(index)].Get();
        // Either match is enough, so with both given the earlier button wins, even if it matches
        // by command and a later one by name.
        if ((name && button->GetName() == name) || (command != -1 && button->GetCommand() == command))
            return index;
    }
    return -1;
}

void MButtonBarWin::SetSelected(int index, bool selected)
{
    // An invalid index is ignored, which SelectByName relies on when no button has the name.
    if (MBarBtn* button = GetButton(index))
        button->SetSelected(selected);
}

int MButtonBarWin::GetSelectedIndex() const
{
    for (int index = 0; index < GetButtonCount(); ++index)
        if (m_buttons[static_cast<size_t>(index)]->IsSelected())
            return index;
    return -1;
}

void MButtonBarWin::ClearSelection()
{
    for (const zentlib::RefPtr<MBarBtn>& button : m_buttons)
        button->SetSelected(false);
}

// An unknown or null name gives index -1: an existing selection is then cleared and nothing is
// selected in its place.
void MButtonBarWin::SelectByName(LPCWSTR name)
{
    m_pressed = nullptr;
    const int index = FindButton(name, -1);
    if (index == GetSelectedIndex())
        return;
    ReleaseAllPressed();
    ClearSelection();
    SetSelected(index, true);
    Invalidate(false);
}

void MButtonBarWin::SetPressedAt(int index, bool pressed)
{
    MBarBtn* button = GetButton(index);
    if (!button)
        return;
    if (pressed)
    {
        // Pressing the button that is already tracked skips the release. Nothing is repainted
        // here; that is left to the caller.
        if (m_pressed != button)
            DropPressed();
        button->SetPressed(true);
        m_pressed = button;
        return;
    }
    button->SetPressed(false);
    if (m_pressed == button)
        m_pressed = nullptr;
}

// Walks the whole row because pressed flags can also be set on buttons that m_pressed does not
// track.
void MButtonBarWin::ReleaseAllPressed()
{
    m_pressed = nullptr;
    for (const zentlib::RefPtr<MBarBtn>& button : m_buttons)
        if (button->IsPressed())
            button->SetPressed(false);
}

void MButtonBarWin::DropPressed()
{
    if (m_pressed)
        m_pressed->SetPressed(false);
    m_pressed = nullptr;
}

MBarBtn* MButtonBarWin::HitTest(POINT point)
{
    const POINT content = ToContent(point);
    // PtInRect leaves out the right and bottom edges, so a point on the border of two touching
    // buttons belongs to one of them. Disabled buttons are found too.
    for (const zentlib::RefPtr<MBarBtn>& button : m_buttons)
        if (PtInRect(&button->GetRect(), content))
            return button.Get();
    return nullptr;
}

void MButtonBarWin::EnsureVisible(int index, bool upward)
{
    MBarBtn* button = GetButton(index);
    if (!button)
        return;
    const RECT& screen = GetScreenRect();
    const int shown = screen.bottom - screen.top;
    const RECT& content = GetClientRect();
    if (content.bottom - content.top <= shown)
        return;
    // Only the edge in the direction of travel is tested. With 100 pixels shown at offset 40,
    // going down to a button from 150 to 180 passes 140 and scrolls to 80; going up to one whose
    // top is 20 scrolls to 20.
    const int offset = GetContentOffset().y;
    const RECT& rect = button->GetRect();
    if (upward && rect.top < offset)
        ScrollToY(rect.top);
    else if (!upward && rect.bottom > offset + shown)
        ScrollToY(rect.bottom - shown);
}
