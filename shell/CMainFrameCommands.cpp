// The frame as the first listener of the command chain.

#include "shell/CMainFrame.h"

#include "base/ServiceSlot.h"
#include "base/UserSettings.h"
#include "shell/interfaces/ShellCommands.h"
#include "ui/MPenState.h"
#include "ui/MWinManager.h"
#include "ui/interfaces/WindowCommands.h"

namespace
{

LRESULT HandKeyToCurrentWindow(UINT key)
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    if (window)
        window->OnKeyDown(key, window->GetNotify());
    return 1;
}

} // namespace

LRESULT CMainFrame::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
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
        return HandKeyToCurrentWindow(static_cast<UINT>(argument));
    case WindowCommand::kFrameActive:
        if (argument)
            *reinterpret_cast<INT*>(argument) = m_bActive;
        return 1;
    case ShellCommand::kFrameInactive:
        return m_bActive ? -1 : 1;
    default:
        return -1;
    }
}
