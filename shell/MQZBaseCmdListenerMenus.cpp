// The base listener's menus: the windows and context lists, and the popups of the window list, the focused
// element, a point and the main menu.

#include "shell/MQZBaseCmdListener.h"

#include "base/thread/ServiceSlot.h"
#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "ui/menu/MContextMenuBuilder.h"
#include "ui/menu/MainMenu.h"
#include "ui/window/IChromeSet.h"
#include "ui/window/WindowManagerListItems.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "platform/gdi/Rects.h"

namespace
{

// Fallback points in view coordinates: they stay in force when there is no page or no focused
// region to take a position from.
constexpr POINT kContextMenuFallback = {50, 50};
constexpr POINT kFocusMenuFallback = {40, 40};

// Without a registered chrome set the rectangle stays all zero, so the menus placed from it get
// the position 0, 0.
RECT PageArea()
{
    RECT area = {};
    if (IChromeSet* chrome = ServiceSlot<IChromeSet>::Get())
        chrome->GetPageRect(&area);
    return area;
}

POINT ToPage(MQZPage& page, POINT viewPoint)
{
    POINT point = {};
    page.ScreenToPage(point, viewPoint);
    return point;
}

// The focused region's top left in view coordinates, moved by the offset; `out` stays without one.
void FocusedRegionCorner(MQZPage* page, int offset, POINT& out)
{
    if (const MRegion* region = page ? page->GetFocusRegion() : nullptr)
        page->PageToScreen(out, POINT{region->GetX() + offset, region->GetY() + offset});
}

} // namespace

LRESULT MQZBaseCmdListener::OnMenuCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case WindowCommand::kWindowsMenu:
        return AnswerWindowsMenu(ArgumentOf<WindowCommand::kWindowsMenu>(argument));
    case WindowCommand::kEditContextMenu:
        return AnswerContextMenu(ArgumentOf<WindowCommand::kEditContextMenu>(argument), notify);
    case WindowCommand::kShowWindowList:
        return ShowWindowsMenu(notify);
    case WindowCommand::kBarMenu:
        return ShowFocusMenu(notify);
    case WindowCommand::kContextMenu:
        return ShowContextMenuAt(ArgumentOf<WindowCommand::kContextMenu>(argument), notify);
    case WindowCommand::kMainMenu:
        return ShowMainMenu(notify);
    default:
        // Not a menu command: -1 leaves it to the rest of the chain.
        return -1;
    }
}

LRESULT MQZBaseCmdListener::AnswerWindowsMenu(PageMenuRequest* request)
{
    if (!request)
        return -1;
    auto menu = std::make_unique<MMenuItemList>();
    AddWindowListItems(*menu, true);
    return AnswerMenu(*request, std::move(menu), -1);
}

LRESULT MQZBaseCmdListener::AnswerContextMenu(PageMenuRequest* request, IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    if (!request || !page)
        return -1;
    auto menu = std::make_unique<MMenuItemList>();
    MContextMenuBuilder builder;
    // The builder works in page coordinates, so a given view point is converted first; a request
    // without a point passes null on instead of a made-up position.
    if (request->point)
    {
        const POINT point = ToPage(*page, *request->point);
        builder.Build(*menu, notify, &point);
    }
    else
        builder.Build(*menu, notify, nullptr);
    return AnswerMenu(*request, std::move(menu), -1);
}

// The negated edges are the position: a page area ending at 240, 300 gives -240, -300.
LRESULT MQZBaseCmdListener::ShowWindowsMenu(IUINotify* notify)
{
    const RECT area = PageArea();
    PageMenuRequest request;
    // up and to the left from the page area's bottom right corner
    return AskAndShow<WindowCommand::kWindowsMenu>(request, POINT{-area.right, -area.bottom}, notify);
}

LRESULT MQZBaseCmdListener::ShowMainMenu(IUINotify* notify)
{
    MMainMenuHolder& holder = MMainMenuHolder::GetInstance();
    ChooseMainMenu(holder);
    // With no menu chosen the command still counts as handled, so it goes no further down the
    // chain.
    if (!holder.shown)
        return 1;
    const RECT area = PageArea();
    holder.shown->popupX = -area.left;
    holder.shown->popupY = -area.bottom;
    // The highlight commands bracket the popup and carry the main menu's command as their
    // argument; keep both in step, or the button stays highlighted.
    Send(WindowCommand::kHighlightButton, WindowCommand::kMainMenu, notify);
    Send<WindowCommand::kPopupMenu>(holder.shown, notify);
    Send(WindowCommand::kClearHighlight, WindowCommand::kMainMenu, notify);
    return 1;
}

// Without an argument the point comes from the focused region, moved one unit in from its corner:
// a region at 10, 20 gives the page point 11, 21, which is then turned into view coordinates. With
// no such region 50, 50 is used.
LRESULT MQZBaseCmdListener::ShowContextMenuAt(const POINT* argument, IUINotify* notify)
{
    POINT point = kContextMenuFallback;
    if (argument)
        point = *argument;
    else
        FocusedRegionCorner(PageOf(notify), 1, point);
    // The focus moves before the list is asked for, so the list is built with the new focus in
    // place.
    FocusAt(point, notify);
    // The request points at the local variable, which is enough because the request ends with this
    // call.
    PageMenuRequest request{&point, nullptr};
    return AskAndShow<WindowCommand::kEditContextMenu>(request, point, notify);
}

LRESULT MQZBaseCmdListener::ShowFocusMenu(IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    POINT point = kFocusMenuFallback;
    // True only with a page, so the first branch can use the pointer without another check.
    const bool reduced = page && page->IsReducedView();
    if (reduced)
        page->PageToScreen(point, POINT{page->GetZoom().cursorX, page->GetZoom().cursorY});
    else
        FocusedRegionCorner(page, 0, point);
    // only the reduced view's cursor names the element; else the focus does
    PageMenuRequest request{reduced ? &point : nullptr, nullptr};
    return AskAndShow<WindowCommand::kEditContextMenu>(request, point, notify);
}

template <UINT Command>
LRESULT MQZBaseCmdListener::AskAndShow(PageMenuRequest& request, POINT at, IUINotify* notify)
{
    // Any answer but 1, or an answer without a list, shows nothing, yet the command still counts
    // as handled. The popup only borrows the list; the caller's request keeps it until the caller
    // returns.
    if (Send<Command>(&request, notify) != 1 || !request.menu)
        return 1;
    request.menu->popupX = at.x;
    request.menu->popupY = at.y;
    Send<WindowCommand::kPopupMenu>(request.menu.get(), notify);
    return 1;
}

// Does nothing without a page, outside the view or where no region lies. A control's region is
// preferred to a plain one at the same point.
void MQZBaseCmdListener::FocusAt(POINT point, IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    const RECT view = page ? page->GetViewRect() : RECT{};
    if (!page || !PtInRect(&view, point))
        return;
    const POINT onPage = ToPage(*page, point);
    int index = page->FindControlRegionAt(onPage);
    if (index < 0)
        index = page->FindRegionAt(onPage, -1);
    if (index < 0)
        return;
    // The index must be set first, since the next line asks for the control of the new focus. Only
    // a text input is activated; other regions just receive the focus.
    page->SetFocusIndex(index);
    if (MControl* control = page->GetFocusControl(); control && control->GetKind() == MControl::kTextInput)
        control->Activate(notify);
    Repaint(notify);
}
