/*
 * Answers four commands of the listener chain and gives -1 for the others, which leaves them
 * unclaimed. The two questions open a yes/no dialog page through a window's sink and answer 1 only
 * for yes. Exit is posted to the view's parent window, and rotation goes straight to the display
 * settings.
 */
#include "shell/MSysCmdLinstenr.h"

#include "base/url/UrlUtil.h"
#include "contracts/IUINotify.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/shell/DisplaySettings.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "render/gfx/MUIApp.h"

// 180 falls through to the last line too, so a screen found there turns to 0 next.
DWORD MSysCmdLinstenr::NextOrientation(DWORD current)
{
    if (current == DMDO_0)
        return DMDO_90;
    if (current == DMDO_90)
        return DMDO_270;
    return DMDO_0;
}

LRESULT MSysCmdLinstenr::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case ShellCommand::kRotateScreen:
        RotateScreen();
        return 1;
    case ShellCommand::kExit:
        PostMessageW(GetParent(m_view), WM_COMMAND, ID_APP_EXIT, 0);
        return 1;
    case WindowCommand::kAskUseWlan:
        // A zero argument answers 0 without showing the question.
        return argument && Ask(u"Подключиться по WiFi?", nullptr, notify) ? 1 : 0;
    case WindowCommand::kAskOtherNetwork:
        return Ask(u"Подключение к сети", u"Подключиться к другой сети?", notify) ? 1 : 0;
    default:
        return -1;
    }
}

bool MSysCmdLinstenr::Ask(const WCHAR* title, const WCHAR* message, IUINotify* notify)
{
    // Without a sink the question goes to the current window; with no window either, the answer is
    // no.
    IUINotify* window = notify ? notify : MUIApp::GetInstance().GetCurrentNotify();
    if (!window)
        return false;
    CString text = u"ext:dlg:yesno:";
    AppendUrlParam(text, u"title", title, true);
    if (message)
        AppendUrlParam(text, u"msg", message, false);
    return window->ExecuteUrl(text.GetString()) == DialogAnswer::kYes;
}

void MSysCmdLinstenr::RotateScreen()
{
    DEVMODEW mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    if (ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL)
        return;
    mode.dmDisplayOrientation = NextOrientation(mode.dmDisplayOrientation);
    ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
}
