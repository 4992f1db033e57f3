// The frame as the first listener of the command chain.

#include "shell/CMainFrame.h"

#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "contracts/ShellCommands.h"
#include "ui/menu/MWinMenu.h"
#include "ui/menu/MainMenu.h"
#include "ui/window/MPenState.h"
#include "contracts/MMenuItemList.h"
#include "ui/menu/MenuItemExecute.h"
#include "ui/window/MWinManager.h"
#include "contracts/WindowCommands.h"
#include "platform/window/Menus.h"
#include "platform/window/Window.h"

namespace
{

// Answers 1 even with no current window, so the tick does not travel further down the chain.
LRESULT HandKeyToCurrentWindow(UINT key)
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    if (window)
        window->OnKeyDown(key, window->GetNotify());
    return 1;
}

// A negative coordinate places the menu's right (bottom) edge at its absolute value plus 2 (plus 1).
UINT PopupPlace(const MMenuItemList& list, POINT& at)
{
    // Makes TrackPopupMenu return the chosen id instead of posting it as a command message.
    UINT flags = TPM_RETURNCMD;
    at = {list.popupX, list.popupY};
    if (at.x < 0)
    {
        // A popupX of -238 becomes 240 and marks the menu's right edge; 10 stays 10 and marks its
        // left edge.
        at.x = 2 - at.x;
        flags |= TPM_RIGHTALIGN;
    }
    if (at.y < 0)
    {
        at.y = 1 - at.y;
        flags |= TPM_BOTTOMALIGN;
    }
    return flags;
}

} // namespace

LRESULT CMainFrame::ShowPopupMenu(const MMenuItemList* list, IUINotify* notify)
{
    POINT at = {};
    const UINT flags = PopupPlace(*list, at);
    // The popup point is relative to the view, while TrackPopupMenu takes screen coordinates, so
    // the view's corner is added.
    RECT view = {};
    ::GetWindowRect(m_wndView.GetSafeHwnd(), &view);
    MWinMenu menu(list);
    menu.Build(nullptr);
    const int chosen = menu.GetRoot()->TrackPopupMenu(flags, view.left + at.x, view.top + at.y, &m_wndView);
    // Zero means the menu was closed without a choice.
    if (chosen)
    {
        const MMainMenuHolder& mainMenu = MMainMenuHolder::GetInstance();
        // The list's address, not its content, tells whether this is the main menu, whose items
        // are run through its holder.
        if (list == mainMenu.shown)
            MWinMenu::ExecuteItem(mainMenu, chosen);
        else
            ExecuteMenuItemById(*list, chosen, notify);
    }
    // Done with or without a choice: keys left over from working the menu would otherwise act on
    // the page.
    FlushInputMessages(WM_KEYUP);
    return 1;
}

LRESULT CMainFrame::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // 1 ends the command's way through the chain; -1 lets the later listeners see it.
    switch (command)
    {
    case ShellCommand::kEndPenTracking:
        if (MPenState* pens = ServiceSlot<MPenState>::Get())
            pens->SetPenTracking(false);
        return 1;
    case WindowCommand::kClosePopupMenu:
    case ShellCommand::kCloseNativePopups:
        m_wndView.DestroyPopupMenu();
        return -1;
    case ShellCommand::kSettingsChanged:
        ApplyScreenMode();
        return 1;
    case ShellCommand::kFullLayout:
        SetScreenMode(true, true, UserSettings::GetInstance()->inputPanelButton != 0);
        return 1;
    case ShellCommand::kKeyRepeatTick:
        return HandKeyToCurrentWindow(ArgumentOf<ShellCommand::kKeyRepeatTick>(argument));
    case WindowCommand::kFrameActive:
        if (INT* active = ArgumentOf<WindowCommand::kFrameActive>(argument))
            *active = m_bActive;
        return 1;
    case ShellCommand::kFrameInactive:
        // While the frame is active the question is passed on; an inactive frame answers it here.
        return m_bActive ? -1 : 1;
    case WindowCommand::kPopupMenu:
        return argument ? ShowPopupMenu(ArgumentOf<WindowCommand::kPopupMenu>(argument), notify) : -1;
    default:
        return -1;
    }
}
