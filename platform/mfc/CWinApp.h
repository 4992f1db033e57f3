#pragma once

// The class library's application object: one per program, made before the entry runs. AfxWinMain runs
// InitApplication, then InitInstance, then the message loop (Run) until WM_QUIT.

#include "platform/mfc/CWnd.h"

class CWinApp
{
public:
    // Becomes the application (AfxGetApp) until it is destroyed.
    explicit CWinApp(LPCWSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Before any window: FALSE ends the program. The base answers TRUE.
    virtual BOOL InitApplication();
    // Makes the main window: FALSE ends the program. The base answers TRUE.
    virtual BOOL InitInstance();
    // The message loop: each message is offered to PreTranslateMessage, else translated and dispatched,
    // until WM_QUIT; answers ExitInstance's answer.
    virtual int Run();
    // At the end: answers the exit code (WM_QUIT's, 0 before the loop ran).
    virtual int ExitInstance();
    // Offers the message to the objects of its window and of the parents up to the main window, then to
    // the main window's object; TRUE when one took it.
    virtual BOOL PreTranslateMessage(MSG* message);

    // Not owned: the program keeps its main window.
    CWnd* m_pMainWnd = nullptr;
    LPCWSTR m_lpCmdLine = u"";
    LPCWSTR m_pszAppName = u"";
    HINSTANCE m_hInstance = nullptr;

protected:
    int m_exitCode = 0;
};

// The application object, or null.
CWinApp* AfxGetApp();

// Runs the application: the command line becomes m_lpCmdLine; FALSE from InitApplication answers -1, FALSE
// from InitInstance destroys a main window made already and answers ExitInstance's answer; else Run's.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

// The program's entry, defined by the program (it makes its application object and calls AfxWinMain); the
// phone's start calls it once the phone is built.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
