/*
 * Keeps the current application object in a global and drives it from start to exit. The
 * constructor registers the object, so it must exist before AfxWinMain, which otherwise answers
 * -1. In Run, a message that PreTranslateMessage takes is neither translated nor dispatched.
 */
#include "platform/mfc/CWinApp.h"

#include <atomic>

namespace
{

std::atomic<CWinApp*> g_app{nullptr};

} // namespace

CWinApp::CWinApp(LPCWSTR appName)
{
    if (appName)
        m_pszAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the global only while it still names this object, so one registered later stays.
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp()
{
    return g_app.load();
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG message = {};
    for (;;)
    {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        if (!PreTranslateMessage(&message))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // WM_QUIT carries the exit code in wParam; a loop ended by a GetMessageW failure gives -1.
    m_exitCode = message.message == WM_QUIT ? static_cast<int>(message.wParam) : -1;
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return m_exitCode;
}

BOOL CWinApp::PreTranslateMessage(MSG* message)
{
    const HWND main = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (CWnd::WalkPreTranslateTree(main, message))
        return TRUE;
    return main && m_pMainWnd->PreTranslateMessage(message);
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // Set first so that overrides of InitApplication and InitInstance can read them.
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine ? commandLine : u"";
    if (!app->InitApplication())
        return -1;
    if (!app->InitInstance())
    {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
