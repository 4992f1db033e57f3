/*
 * Connects the native view window with the browser's interface: keys and pens are filtered in
 * PreTranslateMessage, while bridge messages, timers, painting and sizes come through WindowProc,
 * and both pass them to the objects held in BrowserUi. The first paint starts the interface, adds
 * listeners to the command chain and then runs the command line; the destructor stops key repeat,
 * broadcasts the stop and takes those listeners out again. The BrowserUi pointers may be null, so
 * they are tested before use, and a command nobody can take is answered with -1.
 */
#include "shell/CTovixView.h"

#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "device/DefaultBrowser.h"
#include "device/DeviceInfo.h"
#include "device/SystemFavorites.h"
#include "render/gfx/MUIApp.h"
#include "render/zone/IDisplayZone.h"
#include "shell/CTovixApp.h"
#include "shell/CommandLine.h"
#include "shell/MCmdEngine.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/ShellCommands.h"
#include "ui/edit/CCEdit.h"
#include "contracts/IWindowChrome.h"
#include "contracts/IDisplayEngine.h"
#include "contracts/IUiDispatch.h"
#include "contracts/IWinManager.h"
#include "contracts/WindowCommands.h"
#include "platform/profile/DeviceSettings.h"
#include "platform/shell/Gesture.h"
#include "platform/window/Menus.h"
#include "platform/window/Paint.h"

namespace
{

constexpr const char16_t* kViewClass = u"TovixView";

// Null until the first paint stores the view's parent here.
HWND g_mainFrame = nullptr;
// The last size passed on to the interface; OnSize compares against it to drop repeats.
int g_lastWidth = 0;
int g_lastHeight = 0;

const BrowserUi& Ui()
{
    // Gives callers an object to refer to while there is no application; its pointers are tested
    // like the real ones.
    static const BrowserUi none;
    const CTovixApp* app = GetTovixApp();
    return app ? app->GetBrowserUi() : none;
}

IDisplayEngine* CurrentWindow()
{
    return Ui().windowManager ? Ui().windowManager->GetCurrent() : nullptr;
}

bool IsSoftKey(UINT key)
{
    return key == VK_F1 || key == VK_F2;
}

CString Widened(const std::string& text)
{
    CString wide;
    // Each byte becomes the character of the same value. Without the unsigned cast a byte such as
    // 0xE9 could be sign-extended to 0xFFE9 instead of 0x00E9.
    for (char ch : text)
        wide.AppendChar(static_cast<unsigned char>(ch));
    return wide;
}

} // namespace

CTovixView::~CTovixView()
{
    // A repeat tick on its way is still served by the whole view.
    m_keyRepeat.StopAndWait();
    MCmdEngine& chain = MCmdEngine::GetInstance();
    // Sent while the listeners are still in the chain, so they can finish their work before they
    // are removed and destroyed.
    chain.OnCommand(ShellCommand::kStop, 0, nullptr);
    if (Ui().windowManager)
        chain.RemoveListener(Ui().windowManager);
    for (const auto& listener : m_listeners)
        chain.RemoveListener(listener.get());
    m_listeners.clear(); // NOTE: the first paint's listeners go once the stop broadcast has reached them
    // Without a first paint the view was never handed over, so there is nothing to take back.
    if (m_started)
        MUIApp::GetInstance().SetView(nullptr);
}

BOOL CTovixView::PreTranslateMessage(MSG* message)
{
    IUiDispatch* dispatch = Ui().dispatch;
    const UINT key = static_cast<UINT>(message->wParam);
    switch (message->message)
    {
    case WM_KEYDOWN:
        // A Pocket PC's soft key acts on its way up, so that one press does one thing.
        if (IsSoftKey(key) && IsPocketPC())
            return TRUE;
        if (m_keyRepeat.Filter(key) || !dispatch)
            return FALSE;
        // Nonzero means the key was used, and its repeat may go on. With 0 the repeat is stopped
        // and the key goes to its window.
        if (dispatch->DispatchCommand(IDisplayZone::kKeyDown, key, 0) != 0)
            return TRUE;
        m_keyRepeat.Stop();
        return FALSE;
    case WM_KEYUP:
        if (IsSoftKey(key))
        {
            // The other half of the press swallowed at key-down: the soft key's command is given
            // here, on release.
            if (IsPocketPC() && dispatch)
                dispatch->DispatchCommand(IDisplayZone::kKeyUp, key, 0);
            return FALSE;
        }
        m_keyRepeat.Stop();
        return FALSE;
    case WM_HOTKEY:
        return TRUE;
    case WM_LBUTTONDOWN:
        return PreTranslatePenDown(*message) || CWnd::PreTranslateMessage(message);
    case WM_LBUTTONDBLCLK:
        return PreTranslateDoubleTap(*message) || CWnd::PreTranslateMessage(message);
    default:
        return CWnd::PreTranslateMessage(message);
    }
}

POINT CTovixView::ViewPoint(const MSG& message) const
{
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    // A message for a child window carries that child's coordinates. With the child's client area
    // starting at (10, 40), a tap at (5, 6) becomes (15, 46) in the view.
    if (message.hwnd != m_hWnd)
        MapWindowPoints(message.hwnd, m_hWnd, &point, 1);
    return point;
}

BOOL CTovixView::PreTranslatePenDown(const MSG& message)
{
    // A pen that comes down during a slide is swallowed, so it cannot press something that is
    // still moving.
    if (MUIApp::GetInstance().IsSliding())
        return TRUE;
    // The open edit box takes its own pens at once: its caret follows the pen, with no wait for a hold.
    if (IsFocusedEditBox(message.hwnd))
        return FALSE;
    IUiDispatch* dispatch = Ui().dispatch;
    // A pen down on the view closes an open field's box before any wait, and a bar or a page zone that
    // takes it has it at once.
    if (dispatch && message.hwnd == m_hWnd &&
        dispatch->PreviewPenDown(GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)) != 0)
        return TRUE;
    // SHRecognizeGesture waits here until the pen is lifted, moved or held long enough; the return
    // flag makes it report the hold as its result. The point is in the coordinates of the window
    // that was hit.
    SHRGINFO hold{sizeof(SHRGINFO),
                  message.hwnd,
                  {GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)},
                  SHRG_RETURNCMD};
    // The dispatch is tested first, so no time is spent waiting for a hold that nobody could
    // receive. Any other gesture leaves the message to go on as a pen down.
    if (!dispatch || SHRecognizeGesture(&hold) != GN_CONTEXTMENU)
        return FALSE;
    POINT point = ViewPoint(message);
    dispatch->Dispatch<WindowCommand::kContextMenu>(&point, 0);
    return TRUE;
}

bool CTovixView::IsFocusedEditBox(HWND window) const
{
    // The window must be a child of the view, have the focus and be a CCEdit; other children, and
    // an edit box without the focus, go through the hold test.
    return window != m_hWnd && window == ::GetFocus() && ::GetParent(window) == m_hWnd &&
           dynamic_cast<CCEdit*>(CWnd::FromHandlePermanent(window)) != nullptr;
}

BOOL CTovixView::PreTranslateDoubleTap(const MSG& message)
{
    IWindowChrome* chrome = Ui().chromeSet;
    // NOTE: a double tap the tab bar does not take reaches the view as a pen down, so the second tap of a
    // quick pair is not lost on the page.
    return chrome && chrome->OfferDoubleTap(ViewPoint(message)) != -1;
}

LPCWSTR CTovixView::GetViewClass()
{
    // A local static runs the registration on the first call and keeps the result, so later calls
    // cost nothing and a failure is not retried.
    static const bool registered = []
    {
        WNDCLASSW copy = {};
        if (!GetClassInfoW(nullptr, GetLibraryClass(), &copy))
            return false;
        // Without this style Windows sends the second tap as another plain button-down, and
        // PreTranslateDoubleTap would never be reached.
        copy.style |= CS_DBLCLKS;
        copy.lpszClassName = kViewClass;
        return RegisterClassW(&copy) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered ? kViewClass : nullptr;
}

void CTovixView::DestroyPopupMenu()
{
    if (m_popupMenu)
        DestroyMenu(m_popupMenu);
    // Forgotten after destruction, so a repeated call does nothing.
    m_popupMenu = nullptr;
}

LRESULT CTovixView::OnViewCommand(UINT command, UINT_PTR argument, LPARAM lParam)
{
    IUiDispatch* dispatch = Ui().dispatch;
    return dispatch ? dispatch->DispatchCommand(command, argument, lParam) : -1;
}

LRESULT CTovixView::OnViewUrl(LPCWSTR text, LPARAM lParam)
{
    IUiDispatch* dispatch = Ui().dispatch;
    return dispatch ? dispatch->RunUrlCommand(text, lParam) : -1;
}

LRESULT CTovixView::OnViewPosted(MPageRequest* request, LPARAM lParam)
{
    IUiDispatch* dispatch = Ui().dispatch;
    return dispatch ? dispatch->DispatchPosted(request, lParam) : -1;
}

LRESULT CTovixView::OnCommandRecord(WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<MCommandRecord*>(wParam);
    if (!record)
        return -1;
    const LRESULT answer = OnViewCommand(record->command, record->argument, lParam);
    // Set last: it releases the record, whose fields must stay intact until the command has been
    // handled.
    record->free = 1;
    return answer;
}

LRESULT CTovixView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case MUIBridge::kCommandMessage:
        return OnCommandRecord(wParam, lParam);
    case MUIBridge::kUrlMessage:
    {
        const auto text = reinterpret_cast<LPCWSTR>(wParam);
        const LRESULT answer = OnViewUrl(text, lParam);
        // Told after the command has run, because the handler still reads the text until then.
        MUIBridge::GetInstance().UrlHandled(text);
        return answer;
    }
    case MUIBridge::kPostedMessage:
        return OnViewPosted(reinterpret_cast<MPageRequest*>(wParam), lParam);
    case MUIBridge::kTimerMessage:
        MAppTimerTable::GetInstance().ArmPostedTimers();
        return 0;
    case WM_TIMER:
        // A handler that answers 0 ends its timer.
        if (MAppTimerTable::GetInstance().OnTimer(static_cast<INT_PTR>(wParam)) == 0)
            MAppTimerTable::GetInstance().KillTimer(static_cast<INT_PTR>(wParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // all painting is off-screen
    case WM_SIZE:
        // The casts keep the sign: a word of 0xFFFF becomes -1, which OnSize refuses, instead of
        // 65535.
        OnSize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        break;
    case WM_INITMENUPOPUP:
        // Submenus send this message too; keeping the first handle means DestroyPopupMenu ends the
        // whole menu and not just a branch.
        if (!m_popupMenu)
            m_popupMenu = reinterpret_cast<HMENU>(wParam);
        break;
    case WM_EXITMENULOOP:
        // Once the loop is over the handle must not be kept, or a later DestroyPopupMenu would act
        // on a menu that is no longer up.
        m_popupMenu = nullptr;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        OnPen(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CTovixView::OnPen(UINT message, int x, int y)
{
    IUiDispatch* dispatch = Ui().dispatch;
    if (!dispatch)
        return;
    // The second tap of a pair counts as a fresh pen down.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        dispatch->OnViewPenDown(x, y);
    else if (message == WM_MOUSEMOVE)
        dispatch->OnViewPenMove(x, y);
    else
        dispatch->OnViewPenUp(x, y);
}

void CTovixView::OnPaint()
{
    PAINTSTRUCT paint;
    // Paired with EndPaint even when nothing is drawn: BeginPaint marks the area as valid, and
    // without it Windows would keep sending paint messages.
    BeginPaint(m_hWnd, &paint);
    IDisplayEngine* window = CurrentWindow();
    // NOTE: the start-up runs on the first paint only, also while no browser window comes of it.
    if (!window && !m_started)
    {
        OnFirstPaintStartup();
        // Asked again because the start-up may just have made the window.
        window = CurrentWindow();
    }
    if (window && window->HasPage())
    {
        if (Ui().chromeSet)
            Ui().chromeSet->UpdateForWindow(window);
        window->BindViewEngine();
        // A window painted last time gets -1, one that has newly become current gets 999. Start-up
        // already stores the current window, so the first paint passes -1 unless the command line
        // changes that window.
        window->Paint(window == m_lastPainted ? -1 : 999);
        m_lastPainted = window;
        if (CTovixApp* app = GetTovixApp())
            app->SetFrameTitle(window->GetTitle());
    }
    EndPaint(m_hWnd, &paint);
}

void CTovixView::OnFirstPaintStartup()
{
    // Set before anything else, so a paint that arrives during the start-up does not start it
    // again.
    m_started = true;
    g_mainFrame = GetParent();
    RECT client = {};
    GetClientRect(&client);
    MUIApp& uiApp = MUIApp::GetInstance();
    // The listeners keep the view they are made with (the exit closes its frame).
    uiApp.SetView(m_hWnd, this);
    // The view and its size are in place before the listeners are made and the interface starts.
    uiApp.SetViewSize(client.right - client.left, client.bottom - client.top);
    MCmdEngine& chain = MCmdEngine::GetInstance();
    if (const CTovixApp* app = GetTovixApp())
        m_listeners = app->MakeFirstPaintListeners();
    for (const auto& listener : m_listeners)
        chain.AddListener(listener.get());
    // Added after the first paint's listeners, so those see a command before the window manager
    // does.
    if (Ui().windowManager)
        chain.AddListener(Ui().windowManager);
    if (Ui().dispatch)
        Ui().dispatch->StartUi(HasCommandLine());
    m_lastPainted = CurrentWindow();
    // Runs after StartUi, which was told beforehand whether a command line is waiting.
    RunCommandLine();
    WriteHomeShortcut();
    RegisterPageFileType(GetProgramDir());
}

bool CTovixView::HasCommandLine()
{
    const CTovixApp* app = GetTovixApp();
    return app && app->m_lpCmdLine[0];
}

void CTovixView::RunCommandLine()
{
    const CTovixApp* app = GetTovixApp();
    if (!HasCommandLine() || !Ui().dispatch)
        return;
    bool savedPage = false;
    Ui().dispatch->RunUrlCommand(MakeCommandLineText(app->m_lpCmdLine, savedPage), 0);
}

void CTovixView::WriteHomeShortcut()
{
    const std::string portal = GetDeviceSetting("servers", "portal");
    // The shortcut is written when GetRunTimeSn gives an empty text and the settings name a
    // portal; otherwise nothing is added.
    if (!GetRunTimeSn().IsEmpty() || portal.empty())
        return;
    FavoriteRecord shortcut;
    shortcut.name = u"Домашняя страница";
    shortcut.url = CString(u"http://") + Widened(portal) + u"/";
    AddFavoriteShortcut(shortcut);
}

void CTovixView::OnSize(int width, int height)
{
    if (width < 0 || height < 0)
    {
        CenteredMessageBox(u"Не подходящий размер окна", nullptr, kMessageBoxOk);
        return;
    }
    // A size refused here is not remembered, so one that came before there was a window is still
    // taken when it comes again.
    if (!m_hWnd || !CurrentWindow() || (width == g_lastWidth && height == g_lastHeight) || width == 0 ||
        height == 0)
        return;
    g_lastWidth = width;
    g_lastHeight = height;
    RECT client = {};
    // The view's actual client area is passed on, not the numbers of the message, which serve for
    // the comparison.
    GetClientRect(&client);
    if (client.right > client.left && client.bottom > client.top && Ui().dispatch)
        Ui().dispatch->OnViewResize(client);
}

void RemovePending(HWND window, UINT message)
{
    MSG pending;
    // The null test matters: PeekMessageW with a null window would take messages of every window
    // of the thread.
    while (window && PeekMessageW(&pending, window, message, message, PM_REMOVE))
    {
        // WM_QUIT passes every filter: the program's end is kept for its loops, not dropped with the keys
        if (pending.message == WM_QUIT)
        {
            // The quit was removed by the peek, so it is posted again. The loop must end here, or
            // it would keep finding that same quit.
            PostQuitMessage(static_cast<int>(pending.wParam));
            return;
        }
    }
}

void FlushInputMessages(UINT kind)
{
    // There is no view before the first paint, and then nothing is flushed.
    const HWND view = MUIApp::GetInstance().GetView();
    if (!view)
        return;
    // With WM_KEYUP as the kind, queued releases go first, then presses, then hot keys; other
    // messages stay in the queue.
    for (UINT message : {kind, WM_KEYDOWN, WM_HOTKEY})
        RemovePending(view, message);
}

HWND GetMainFrameWindow()
{
    return g_mainFrame;
}
