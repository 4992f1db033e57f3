/*
 * Turns pen, key and address input into the choice of one link in a bar of buttons. The selected
 * index is the state behind it: the menu checks it, the arrow keys step from it, and an address
 * naming another index activates that link. Key focus is the bar's active flag, handed between
 * page, this bar and the tab bar by two sets of key rules, one for the left dock and one for the
 * other sides. Key handlers answer -1 for a key they leave to others and 1 for one they used up.
 */
#include "ui/chrome/MSidBarWin.h"

#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/chrome/IWindowRoster.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/MUIBridge.h"
#include "base/url/ExtUrlParts.h"
#include "base/thread/ServiceSlot.h"
#include "base/text/TextSearch.h"
#include "contracts/BridgeCommand.h"
#include "render/gfx/MDrawContext.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/zone/IDisplayZone.h"

namespace
{

constexpr const WCHAR* kSetSideBar = u"ext:setsidebar:";
constexpr UINT kVkLeft = 37;
constexpr UINT kVkUp = 38;
constexpr UINT kVkRight = 39;
constexpr UINT kVkDown = 40;
constexpr UINT kVkF2 = 0x71;
constexpr int kChecked = 8;
// The sub-view redraw modes: the link after the selected one, the link before it.
constexpr UINT_PTR kRedrawForward = 1;
constexpr UINT_PTR kRedrawBack = 2;

MWindowView* TabBar()
{
    // Null when no chrome set is registered or it has no tab bar, so callers test the result.
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    return chrome ? chrome->GetTabBar() : nullptr;
}

// A link index of at most four decimal digits, else -1.
int ReadIndex(const CString& text)
{
    // The length limit rules out overflow, as the largest value is 9999. "12" gives 1, then 1 * 10
    // + 2 = 12; a sign, a blank or a letter anywhere gives -1.
    if (text.IsEmpty() || text.GetLength() > 4)
        return -1;
    int value = 0;
    for (int index = 0; index < text.GetLength(); ++index)
    {
        const WCHAR ch = text[index];
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch - u'0');
    }
    return value;
}

} // namespace

MSidBarWin::MSidBarWin()
{
    SetName(u"SideBar");
    SetDockSide(kDockTop);
    SetTrackPen(false);
    MButtonBarWin::SetActive(true);
}

void MSidBarWin::SetPocketPC(bool pocketPC)
{
    // The order matters: the paddings depend on the dock side, and the bar's size is worked out
    // after both are set.
    SetDockSide(pocketPC ? kDockLeft : kDockTop);
    OnButtonsChanged();
    UpdateBarSize();
}

void MSidBarWin::Fill(const CDLinkList& links, const CString& value)
{
    SetButtonsFromLinkList(links, value);
}

void MSidBarWin::OnButtonsChanged()
{
    const bool across = GetDockSide() == kDockTop || GetDockSide() == kDockBottom;
    for (int index = 0; index < GetButtonCount(); ++index)
    {
        MBarBtn* link = GetButton(index);
        link->SetStyle(MBarBtn::kStyleFramed);
        if (across)
            link->SetPadding(4, 1);
        else
            link->SetPadding(2, 4);
    }
}

void MSidBarWin::DrawBackground(MDrawContext* surface)
{
    MSkinSideBar& look = MSkin::GetCurrent()->sideBar;
    const RECT& rect = GetScreenRect();
    if (GetDockSide() == kDockLeft || GetDockSide() == kDockRight)
    {
        surface->FillRect(rect, &look.verticalBar);
        return;
    }
    surface->FillRect(rect, &look.horizontalBar);
    surface->SelectPen(look.bottomLinePen.get());
    // A RECT's bottom lies just outside it, so a bar ending at 40 gets its line on row 39. Only a
    // bar across the window has this line.
    surface->DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
    surface->SelectPen(nullptr);
}

LRESULT MSidBarWin::OnUrl(LPCWSTR text, IUINotify*)
{
    if (!text || !StartsWith(text, kSetSideBar))
        return -1;
    // "ext:setsidebar:N": the number is the part after the group
    const int index = ReadIndex(ExtUrlParts(text).command);
    // An address that repeats the selected index does nothing, so the link is not opened twice.
    // The button is tested for null because N comes from outside and may name no link.
    if (index != GetSelectedIndex())
        if (MBarBtn* link = GetButton(index))
            link->Activate();
    return -1;
}

LRESULT MSidBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case WindowCommand::kBarMenu:
        return IsActive() ? ShowLinkMenu() : -1;
    case WindowCommand::kContextMenu:
        return IsActive() ? 1 : -1;
    case WindowCommand::kSetButtons:
        // Answered here so that a button set never reaches the base class and the links stay.
        return -1;
    case IDisplayZone::kKeyDown:
        return OnKey(ArgumentOf<IDisplayZone::kKeyDown>(argument));
    default:
        return MButtonBarWin::OnCommand(command, argument, notify);
    }
}

LRESULT MSidBarWin::ShowLinkMenu()
{
    const int selected = GetSelectedIndex();
    MMenuItemList menu;
    for (int index = 0; index < GetButtonCount(); ++index)
    {
        CString commandText;
        // The third link's item carries "ext:setsidebar:2", the form that OnUrl reads back.
        commandText.Format(u"ext:setsidebar:%d", index);
        menu.AddUrlItemFromStrings(GetButton(index)->GetText(), commandText,
                                   index == selected ? kChecked : 0);
    }
    // With no selected link the menu keeps its default position.
    if (MBarBtn* link = GetButton(selected))
    {
        RECT rect;
        ContentRectToScreen(&rect, link->GetRect());
        menu.popupX = rect.left;
        menu.popupY = rect.bottom;
    }
    SendToView<WindowCommand::kPopupMenu>(&menu);
    return 1;
}

void MSidBarWin::StepLink(bool forward)
{
    const int count = GetButtonCount();
    // An empty bar has nothing to select, and the remainder below would divide by zero.
    if (count == 0)
        return;
    const int from = GetSelectedIndex();
    // With three links, forward from 2 gives (2 + 1) % 3 = 0 and back from 0 gives 2. From -1,
    // forward gives the first link and back the last.
    const int index = forward ? (from + 1) % count : (from <= 0 ? count - 1 : from - 1);
    ClearSelection();
    // The selection moves before the link is activated, so whatever the activation runs already
    // finds the new index.
    SetSelected(index, true);
    GetButton(index)->Activate();
    Invalidate(false);
}

void MSidBarWin::Focus(bool focused, MQZPage* page)
{
    SetActive(focused);
    // The page's mark follows the bar's focus; without a page only the bar changes.
    if (page)
        page->SetHasSideBar(focused);
}

LRESULT MSidBarWin::OnKey(UINT key)
{
    MWindowView* tabBar = TabBar();
    MQZPage* page = GetWindowRoster().GetCurrentPage();
    // A bar docked on the right or at the bottom follows the top rules too.
    return GetDockSide() == kDockLeft ? OnKeyDockedLeft(key, tabBar, page)
                                      : OnKeyDockedTop(key, tabBar, page);
}

LRESULT MSidBarWin::OnKeyDockedTop(UINT key, MWindowView* tabBar, MQZPage* page)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    const bool tabBarActive = tabBar && tabBar->IsActive();
    switch (key)
    {
    case kVkLeft:
        if (!IsActive())
            return -1;
        StepLink(false);
        bridge.SendCommand(WindowCommand::kRedrawWithMode, kRedrawBack);
        return 1;
    case kVkRight:
    case kVkF2:
        // F2 steps to the next link even when the bar has no focus; the right arrow needs it.
        if (key == kVkRight && !IsActive())
            return -1;
        StepLink(true);
        bridge.SendCommand(WindowCommand::kRedrawWithMode, kRedrawForward);
        return 1;
    case kVkUp:
        // Up climbs one level at a time, from the page to this bar and from this bar to the tab
        // bar. In the tab bar there is nothing higher, so the key is just used up.
        if (tabBarActive)
            return 1;
        if (tabBar && tabBar->IsVisible() && IsActive())
        {
            tabBar->SetActive(true);
            // The tab bar can still report itself inactive after SetActive, as MWinTagBarWin does
            // with a single window. This bar lets go only once the other has the focus, so the
            // focus is not lost between them.
            if (tabBar->IsActive())
                SetActive(false);
            return 1;
        }
        // The page gives up the key only when scrolled to its top; otherwise the answer is -1 and
        // the key stays free for it.
        if (!IsActive() && page && page->IsAtTop())
        {
            Focus(true, page);
            return 1;
        }
        return -1;
    case kVkDown:
        // Down is the way back: from the tab bar to this bar, and from this bar to the page.
        if (tabBarActive)
        {
            SetActive(true);
            tabBar->SetActive(false);
            return 1;
        }
        if (!IsActive())
            return -1;
        Focus(false, page);
        return 1;
    default:
        return -1;
    }
}

LRESULT MSidBarWin::OnKeyDockedLeft(UINT key, MWindowView* tabBar, MQZPage* page)
{
    const bool tabBarActive = tabBar && tabBar->IsActive();
    switch (key)
    {
    case kVkLeft:
        if (tabBarActive)
            return -1;
        // Left leads from the page into the bar and right leads out again, so a second left has
        // nowhere to go and is used up.
        if (IsActive())
            return 1;
        if (!page || !page->IsAtTop())
            return -1;
        Focus(true, page);
        return 1;
    case kVkUp:
    case kVkDown:
        if (!IsActive())
            return -1;
        // Unlike the top rules, a step here sends no redraw mode.
        StepLink(key == kVkDown);
        return 1;
    case kVkRight:
        if (tabBarActive || !IsActive())
            return -1;
        Focus(false, page);
        return 1;
    default:
        return -1;
    }
}
