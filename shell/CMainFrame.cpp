/*
 * Puts up the program's top-level window and fits it between the shell's task bar, menu bar and
 * input panel. Layout ends in SetScreenMode, reached when the frame is created, when it gains or
 * loses activation, and from commands of the chain. That method reads the user settings and
 * m_bActive, so both must be up to date before the call. Keys and settings changes are sorted here
 * and passed on through the UI bridge or to the view, and a command line from a second process is
 * gathered character by character before it is run.
 */
#include "shell/CMainFrame.h"

#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "contracts/BridgeCommand.h"
#include "device/DeviceInfo.h"
#include "render/zone/MWindowView.h"
#include "shell/CommandLine.h"
#include "shell/MCmdEngine.h"
#include "shell/ShellWindows.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/ShellCommands.h"
#include "ui/window/IChromeSet.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"
#include "platform/shell/BackKey.h"
#include "platform/shell/FullScreen.h"
#include "platform/shell/SystemInfo.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>

namespace
{

// A second process finds the running frame by this class name, so it must stay equal to the name
// that CTovixApp::InitApplication searches for.
constexpr const char16_t* kFrameClass = u"afxTovix";
// NOTE: a forwarded command line longer than this is cut: a local process cannot make the frame grow it
// without bound.
constexpr int kMaxCommandLine = 64 * 1024;

bool IsPocketPcKind(int kind)
{
    return kind == 1 || kind == 2;
}

// The shared tab bar, once the bars are built.
void ShowTabBar(bool shown)
{
    // A missing chrome set or tab bar is passed over, so the screen mode can be applied before
    // either exists.
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    if (MWindowView* tabBar = chrome ? chrome->GetTabBar() : nullptr)
        tabBar->SetVisible(shown);
}

// A Smartphone's menu bar lies across the foot of the work area when shown, else it takes no room at the
// screen's foot (the program's own soft-key bar labels the keys); its top is the frame's foot.
int PlaceMenuBar(HWND menuBar, bool shown, const RECT& workArea)
{
    // With a work area ending at 300, a screen 320 high and a bar of 26, a shown bar starts at
    // 274. A hidden one is moved to 320 with no width or height, and the frame then reaches the
    // screen's foot.
    const int height = shown ? GetMenuBarHeight() : 0;
    const int top = shown ? workArea.bottom - height : GetSystemMetrics(SM_CYSCREEN);
    ::MoveWindow(menuBar, 0, top, shown ? GetSystemMetrics(SM_CXSCREEN) : 0, height, TRUE);
    return top;
}

// The foot of the desktop the input panel leaves visible; the screen's when it answers nothing.
int VisibleDesktopBottom(int screenHeight)
{
    SIPINFO panel = {};
    panel.cbSize = sizeof panel;
    return SipGetInfo(&panel) ? panel.rcVisibleDesktop.bottom : screenHeight;
}

// Screen coordinates, like the work area and the visible desktop, so SetScreenMode can compare the
// three directly.
int TopOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.top;
}

} // namespace

CMainFrame::CMainFrame()
{
    if (!IsPocketPC())
        CenteredMessageBox(u"Эта версия не установлена, Ваш аппарат (SP) Smartphone\nУстановите SP версию",
                           nullptr, kMessageBoxOk);
    // Joining in the constructor puts the frame ahead of the listeners that the view adds at its
    // first paint.
    MCmdEngine::GetInstance().AddListener(this);
}

CMainFrame::~CMainFrame()
{
    // This body runs before the members are destroyed, so the stop command broadcast by the view's
    // destructor no longer reaches a half-destroyed frame.
    MCmdEngine::GetInstance().RemoveListener(this);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& create)
{
    // The base goes first because it may choose the class named in create. The copy changes
    // nothing but the name, so the window procedure and styles stay those of the library's class.
    WNDCLASSW copy = {};
    if (!CFrameWnd::PreCreateWindow(create) || !GetClassInfoW(nullptr, create.lpszClass, &copy))
        return FALSE;
    copy.lpszClassName = kFrameClass;
    // A name already registered counts as success, since windows can be made from it just as well.
    if (!RegisterClassW(&copy) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return FALSE;
    create.lpszClass = kFrameClass;
    return TRUE;
}

int CMainFrame::OnCreate(CREATESTRUCTW* create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    // The view starts with an empty rectangle; as the pane with the first pane id it gets its size
    // when the frame lays out its children.
    if (!m_wndView.CreateEx(0, CTovixView::GetViewClass(), u"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                            RECT{0, 0, 0, 0}, m_hWnd, AFX_IDW_PANE_FIRST))
        return -1;
    if (!IsPocketPC())
    {
        // The result is not tested: a frame without this bar is still made, and FindMenuBar then
        // looks for another one.
        m_inputBar.Create(this);
        SetForegroundWindow(m_hWnd);
    }
    // Must come before ApplyScreenMode: with a nonzero value the layout would treat the input
    // panel as open.
    UserSettings::GetInstance()->inputPanelButton = 0;
    ApplyScreenMode();
    return 0;
}

BOOL CMainFrame::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_HELP)
    {
        MUIBridge::GetInstance().OpenUrl(u"ext:page:help");
        return TRUE;
    }
    // The high word of a hot key message's lParam is the virtual key; the low word holds the
    // modifiers.
    if (message->message == WM_HOTKEY && HIWORD(message->lParam) == VK_ESCAPE && TakesBackKey(*message))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(message);
}

bool CMainFrame::TakesBackKey(const MSG& message)
{
    const HWND focus = ::GetFocus();
    // A window with no CWnd of its own gives null here, and both casts below then fail, so the
    // Back key goes on to the base.
    CWnd* control = focus && focus != m_wndView.GetSafeHwnd() ? CWnd::FromHandlePermanent(focus) : nullptr;
    // a text box deletes behind its caret, a combo box keeps its choice; neither goes back
    if (dynamic_cast<CEdit*>(control))
    {
        SHSendBackToFocusWindow(message.message, message.wParam, message.lParam);
        return true;
    }
    return dynamic_cast<CComboBox*>(control) != nullptr;
}

void CMainFrame::ApplyScreenMode()
{
    const UserSettings* settings = UserSettings::GetInstance();
    const bool pocketPc = IsPocketPC();
    // Off a Pocket PC both requests are false, and SetScreenMode works out the task bar from the
    // settings itself.
    SetScreenMode(pocketPc && settings->layoutFlag, pocketPc && settings->topPanel, false);
}

void CMainFrame::SetScreenMode(bool showMenuBar, bool showTaskBar, bool showInputButton)
{
    // The arguments are requests that the device and settings may overrule. On kinds 1 and 2 a
    // nonzero inputPanelButton turns the input button on; on other kinds the menu bar is refused,
    // and the task bar is shown if the top panel or the input panel asks for it.
    const UserSettings* settings = UserSettings::GetInstance();
    const bool pocketPc = IsPocketPcKind(GetPlatformKind());
    if (pocketPc && settings->inputPanelButton == 0)
        HideInputPanel();
    else if (pocketPc)
        showInputButton = true;
    else
    {
        showMenuBar = false;
        // without the top panel, the input panel takes the tab bar's room for the task bar's strip
        if (settings->topPanel == 0)
            ShowTabBar(settings->inputPanelButton == 0);
        showTaskBar = settings->topPanel != 0 || settings->inputPanelButton != 0 || showTaskBar;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Preset to the whole screen, so a failed query still leaves a usable rectangle.
    RECT workArea = {0, 0, width, height};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    // An inactive frame sends no input-button flag, leaving the button as the active window has
    // it.
    const DWORD inputFlags = m_bActive ? (showInputButton ? SHFS_SHOWSIPBUTTON : SHFS_HIDESIPBUTTON) : 0;
    if (pocketPc)
        SHFullScreen(m_hWnd, (showTaskBar ? SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON
                                          : SHFS_HIDETASKBAR | SHFS_HIDESTARTICON) |
                                 inputFlags);
    else
        ShowClassWindow(u"tray", showTaskBar ? SW_SHOW : SW_HIDE);
    const int top = showTaskBar ? workArea.top : 0;
    const HWND menuBar = FindMenuBar();
    // On a 240 by 320 Pocket PC with the work area starting at 26 and a menu bar at 294, the frame
    // is placed at 26 with height 268. If the open panel leaves the desktop visible down to 214,
    // the height becomes 188.
    int bottom = height;
    if (menuBar && pocketPc)
        bottom = std::min({height, VisibleDesktopBottom(height), TopOf(menuBar)});
    else if (menuBar)
        bottom = PlaceMenuBar(menuBar, showMenuBar, workArea);
    ::MoveWindow(m_hWnd, 0, top, width, bottom - top, TRUE);
}

HWND CMainFrame::FindMenuBar() const
{
    if (const HWND own = m_inputBar.GetMenuBar())
        return own;
    // a Pocket PC's frame has a bar only while the edit box's input bar stands on it
    const HWND toolBar = m_hWnd ? GetDlgItem(m_hWnd, AFX_IDW_TOOLBAR) : nullptr;
    return toolBar ? SHFindMenuBar(toolBar) : nullptr;
}

void CMainFrame::OnActivate(UINT state, HWND other, BOOL minimized)
{
    CFrameWnd::OnActivate(state, other, minimized);
    MUIBridge& bridge = MUIBridge::GetInstance();
    if (state == WA_ACTIVE || state == WA_CLICKACTIVE)
    {
        // Set before ApplyScreenMode, which reads it to choose the input-button flag.
        m_bActive = 1;
        // A release still queued belongs to a press made before activation; on a Pocket PC a soft
        // key acts on its release, so a stale one would run a command.
        RemovePending(m_wndView.GetSafeHwnd(), WM_KEYUP);
        ApplyScreenMode();
        bridge.SendCommand(ShellCommand::kFrameActivated, 1);
        return;
    }
    m_bActive = 0;
    const int kind = GetPlatformKind();
    // An answer other than -1 leaves the screen as it is. Kinds 3 and 4 ask even when no other
    // window is named.
    if ((other || kind == 3 || kind == 4) && bridge.SendCommand(ShellCommand::kDialogPageOpen, 0) == -1)
    {
        m_wndView.DestroyPopupMenu();
        SetScreenMode(true, true, false);
    }
    bridge.SendCommand(ShellCommand::kFrameActivated, 0);
}

void CMainFrame::OnSettingChange(UINT flag, LPCWSTR section)
{
    SIPINFO panel = {};
    panel.cbSize = sizeof panel;
    // The panel's opening sends the same notice, so the flags are read: with none set, the panel
    // is down.
    if (flag == SPI_SETSIPINFO && SipGetInfo(&panel) && panel.fdwFlags == 0)
    {
        MUIBridge& bridge = MUIBridge::GetInstance();
        // the box closes for the field it belongs to, handing the field its text
        const LRESULT field = bridge.SendCommand(EditBoxCommand::kCurrentField, 0);
        // -1 stands for no current field; another answer is the field's address carried as a
        // number.
        if (field != -1)
            SendToView<EditBoxCommand::kClose>(reinterpret_cast<const void*>(field));
    }
    CFrameWnd::OnSettingChange(flag, section);
}

void CMainFrame::OnSetFocus(CWnd*)
{
    m_wndView.SetFocus();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == SoftKeyMenuId::kRightSoftKey)
    {
        MUIBridge::GetInstance().SendCommand(ShellCommand::kRightSoftKey, 0);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CMainFrame::OnCmdLineChar(WPARAM character, LPARAM kind)
{
    // Static because each message brings one character and the text must last until the end
    // marker: "ab" arrives as three messages. Characters past 65536 are dropped, and the end
    // marker still runs what was kept.
    static CString collected;
    if (kind == kCmdLineChar && collected.GetLength() < kMaxCommandLine)
        collected += static_cast<WCHAR>(character);
    else if (kind == kCmdLineEnd)
    {
        MUIBridge& bridge = MUIBridge::GetInstance();
        if (bridge.GetView())
        {
            bool savedPage = false;
            const CString text = MakeCommandLineText(collected, savedPage);
            if (savedPage)
                SendToView<ShellCommand::kOpenInNewWindow>(text.GetString());
            else
                SendToView<ShellCommand::kOpenInCurrentWindow>(text.GetString());
        }
        // Emptied even when there was no view to take the text, so the next command line does not
        // start with this one.
        collected.Empty();
    }
    return 1;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCmdLineMessage)
        return OnCmdLineChar(wParam, lParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
