#pragma once

#include "contracts/ICmdListener.h"

#include "base/thread/RefPtr.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class IScriptAction;
class MDlgPage;
class MDlgWin;
class MQZPage;

// The listener that shows the program's questions as dialog pages: "ext:dlg:yesno:" (answers 0xF04 or
// 0xF05), "ext:dlg:shortcuthelp", "ext:dlg:close[:y|c|n]" (ends the open dialog), command 0x1720 (a message
// box; answers the chosen button's index) and 0xF01 (is one open?). Each dialog runs its own loop on the UI
// thread until it is answered.
//
// NOTE: a dialog asked for while another one runs (a question from a loading thread's command while the
// user is being asked) runs above it; it never closes the one below, whose asker still gets its own answer
// once the upper one has ended. A dialog that ends without an answer (its window destroyed, or the program
// ends) answers -1.
class MDlgCmdListner : public ICmdListener
{
public:
    MDlgCmdListner();
    ~MDlgCmdListner() override;
    MDlgCmdListner(const MDlgCmdListner&) = delete;
    MDlgCmdListner& operator=(const MDlgCmdListner&) = delete;

    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The handler of the "ext:dlg:" texts.
    LRESULT OnDlgUrl(LPCWSTR text, IUINotify* notify);
    // Ends the upper dialog with the value, which is kept as the last close's answer; answers it.
    int SetResult(int value);

    bool IsOpen() const { return !m_running.empty(); }
    // How many dialogs run, one above the other.
    int GetDepth() const { return static_cast<int>(m_running.size()); }
    // The window of the upper dialog, or null.
    MDlgWin* GetWindow() const;

private:
    struct Running
    {
        std::unique_ptr<MDlgWin> window;
        IScriptAction* page = nullptr;
        bool closed = false;
    };

    LRESULT RunDlgCommand(const CString& text, const CString& command, IUINotify* notify);
    LRESULT AskYesNo(const CString& text, IUINotify* notify);
    LRESULT ShowShortKeyHelp(const CString& text, IUINotify* notify);
    LRESULT ShowMessageBox(UINT_PTR argument, IUINotify* notify);
    // Runs the page's dialog until it ends: the close's value, or -1 without one.
    int RunDialogPage(zentlib::RefPtr<MQZPage> document, MDlgPage& page);
    static bool MayShow(IUINotify* notify);
    static void CloseBrowserPopup();

    std::vector<Running> m_running;
    int m_result;
};
