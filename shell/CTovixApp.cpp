/*
 * Takes the program from its start to its end. The constructor sets up the network, the stores and
 * the command engine before a window exists; InitApplication then either hands the start to a
 * running instance or lets it go on, and InitInstance makes the frame. The frame is owned by
 * m_frame, with m_pMainWnd as a plain pointer to it, and it must be gone before the command engine
 * is unregistered.
 */
#include "shell/CTovixApp.h"

#include "shell/CMainFrame.h"

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "shell/MCmdEngine.h"
#include "platform/kernel/Kernel.h"
#include "platform/net/Winsock.h"

namespace
{

constexpr const char16_t* kFrameClass = u"afxTovix";
constexpr const char16_t* kMutexName = u"TOVIX";
constexpr UINT kFrameResource = 104;

// Hands the command line to the running instance's frame, one character at a time, then the end marker.
void ForwardCommandLine(HWND frame, LPCWSTR line)
{
    // Each send waits until the frame has handled it, so the characters arrive in order and the
    // end marker comes last.
    for (LPCWSTR ch = line; *ch; ++ch)
        SendMessageW(frame, CMainFrame::kCmdLineMessage, *ch, CMainFrame::kCmdLineChar);
    SendMessageW(frame, CMainFrame::kCmdLineMessage, 0, CMainFrame::kCmdLineEnd);
}

HWND RaiseMarker(HWND window)
{
    // the low bit brings the window's owned pop-ups forward too
    return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) | 1);
}

} // namespace

CTovixApp::CTovixApp(BrowserUi ui, FirstPaintListeners listeners)
    : CWinApp(u"TOVIX"), m_ui(ui), m_makeListeners(std::move(listeners))
{
    WSADATA winsock = {};
    WSAStartup(0x0202, &winsock); // version 2.2
    MDataBase::GetInstance(u"Software\\TOVIX6", u"Software\\TOVIX6\\DB");
    UserSettings::GetInstance();
    MCmdEngine::GetInstance().Register();
    ServiceSlot<IMessageBoxes>::Set(this);
}

CTovixApp::~CTovixApp()
{
    // The frame and its view take their listeners out of the command engine as they go, so this
    // must precede Unregister.
    m_frame.reset();
    MCmdEngine::GetInstance().Unregister();
    ServiceSlot<IMessageBoxes>::Set(nullptr);
    if (m_mutex)
        CloseHandle(m_mutex);
}

CTovixApp* GetTovixApp()
{
    return dynamic_cast<CTovixApp*>(AfxGetApp());
}

BOOL CTovixApp::InitApplication()
{
    const HWND running = FindWindowW(kFrameClass, nullptr);
    if (running && m_lpCmdLine[0])
        ForwardCommandLine(running, m_lpCmdLine);
    m_mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    // Read straight after CreateMutexW, before the wait below can change the last error.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // taken, the first instance keeps it until the process ends
    const DWORD taken = m_mutex ? WaitForSingleObject(m_mutex, 0) : WAIT_FAILED;
    // Giving up needs all three: the name existed, another process holds the mutex, and there is a
    // frame to raise. Without a frame the start goes on.
    if (existed && taken == WAIT_TIMEOUT && running)
    {
        SetForegroundWindow(RaiseMarker(running));
        CloseHandle(m_mutex);
        // Cleared so that the destructor does not close the handle a second time.
        m_mutex = nullptr;
        m_handedOver = true;
        return FALSE;
    }
    return CWinApp::InitApplication();
}

BOOL CTovixApp::InitInstance()
{
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->LoadFrame(kFrameResource, WS_OVERLAPPED | FWS_ADDTOTITLE))
    {
        m_frame.reset();
        return FALSE;
    }
    m_pMainWnd = m_frame.get();
    m_frame->ShowWindow(SW_SHOW);
    m_frame->UpdateWindow();
    // As the shown frame is activated on the phone: the keys go to its view from the start.
    m_frame->SetFocus();
    return TRUE;
}

int CTovixApp::ExitInstance()
{
    // Cleared first, so the base never holds a pointer to a destroyed frame.
    m_pMainWnd = nullptr;
    m_frame.reset();
    return CWinApp::ExitInstance();
}

void CTovixApp::SetFrameTitle(const CString& title)
{
    // The view calls this whenever it paints a page, so an unchanged title ends here without
    // touching the window.
    if (title.Compare(m_lastTitle) == 0)
        return;
    m_lastTitle = title;
    if (m_frame)
        m_frame->SetWindowText(title.IsEmpty() ? u"Название" : title.GetString());
}

std::vector<std::unique_ptr<ICmdListener>> CTovixApp::MakeFirstPaintListeners() const
{
    // Calling an empty std::function would throw, so an application made without a maker yields an
    // empty list.
    return m_makeListeners ? m_makeListeners() : std::vector<std::unique_ptr<ICmdListener>>{};
}
