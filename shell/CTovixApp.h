#pragma once

#include "contracts/BrowserUi.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/ICmdListener.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWinApp.h"

#include <functional>
#include <memory>
#include <vector>

class CMainFrame;

// Makes the listeners that the first paint appends after the frame's own, in the chain's order.
using FirstPaintListeners = std::function<std::vector<std::unique_ptr<ICmdListener>>()>;

// The application: one instance per device (a second start hands its command line to the first and ends),
// the main frame, the frame's title, and the program's message box.
class CTovixApp : public CWinApp, public IMessageBoxes
{
public:
    explicit CTovixApp(BrowserUi ui = {}, FirstPaintListeners listeners = {});
    ~CTovixApp() override;

    // A running instance found: its command line goes there, one character at a time; FALSE when the other
    // instance holds the mutex "TOVIX" (it is brought to the front). Else the base's answer.
    BOOL InitApplication() override;
    // Whether InitApplication handed the start over to the running instance: this one ends, having done its
    // part.
    bool HandedOver() const { return m_handedOver; }
    // Makes, loads and shows the main frame; FALSE when it cannot be made.
    BOOL InitInstance() override;
    // The frame goes (and with it the view and the chain's listeners), then the base's answer.
    int ExitInstance() override;

    // When the title differs from the last one set: keeps it and shows it as the frame's text ("Название"
    // for an empty title).
    void SetFrameTitle(const CString& title);

    // The message box of every failure and question, centred on the screen: owned by the window found under
    // the screen's middle (a dialog there, or the window under four fifths of the height when that is
    // another one), else by the view. A null caption is the application's title.
    int CenteredMessageBox(LPCWSTR text, LPCWSTR caption, UINT flags) override;

    const BrowserUi& GetBrowserUi() const { return m_ui; }
    std::vector<std::unique_ptr<ICmdListener>> MakeFirstPaintListeners() const;
    CMainFrame* GetFrame() const { return m_frame.get(); }

private:
    CString m_lastTitle;
    BrowserUi m_ui;
    FirstPaintListeners m_makeListeners;
    HANDLE m_mutex = nullptr;
    bool m_handedOver = false;
    std::unique_ptr<CMainFrame> m_frame;
};

// The application object as the shell's; null while there is none.
CTovixApp* GetTovixApp();
