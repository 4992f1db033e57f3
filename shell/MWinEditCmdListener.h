#pragma once

#include "contracts/CommandArgument.h"
#include "contracts/ICmdListener.h"

#include "platform/mfc/CString.h"

#include <memory>

class CCEdit;
class CInputCommandBar;
class IShellDialogs;
class MEditBarBtn;
class MEditControl;
struct ClipboardFieldRecord;
struct MEditBoxRequest;
struct SetFieldTextRequest;

// The one edit box that floats over the page field or bar field being edited: opened, moved and closed by
// the fields, filled by paste and read by copy. Every close hands the box's text back to its field (0x170E).
// A request without a place runs the text input dialog instead. The clipboard list runs as the native
// dialog: to pick a text for a field or the box, or to browse and edit the entries. UI thread.
class MWinEditCmdListener : public ICmdListener
{
public:
    explicit MWinEditCmdListener(IShellDialogs& dialogs);
    ~MWinEditCmdListener() override;

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

    // The open box, or null.
    CCEdit* GetEditBox() const { return m_box.get(); }
    // The text-input bar on the main frame while the box is open, or null.
    CInputCommandBar* GetInputBar() const { return m_inputBar.get(); }

private:
    LRESULT Open(const MEditBoxRequest& request, IUINotify* notify);
    LRESULT AskInDialog(const MEditBoxRequest& request, IUINotify* notify);
    LRESULT PickForField(const ClipboardFieldRecord& field, IUINotify* notify);
    // The picked text replaces the record's selection in the box, the focused page field activated first
    // when the record asks; the selection the box really had is written back.
    LRESULT SetFieldText(SetFieldTextRequest& request, IUINotify* notify);
    LRESULT PasteFromList(IUINotify* notify);
    // The page's focused text field, activated (and the page redrawn) unless it is already; false for none.
    static bool ActivateFocusedField(IUINotify* notify);
    LRESULT CloseFor(const void* field, IUINotify* notify);
    void Close(IUINotify* notify);
    bool Edits(const void* field) const;
    void ShowInputBar(bool show, IUINotify* notify);
    static LRESULT Send(UINT command, UINT_PTR argument, IUINotify* notify);
    template <UINT Command> static LRESULT Send(CommandArgumentType<Command> value, IUINotify* notify)
    {
        return Send(Command, ArgumentFor<Command>(value), notify);
    }

    IShellDialogs& m_dialogs;
    std::unique_ptr<CCEdit> m_box;
    std::unique_ptr<CInputCommandBar> m_inputBar;
    MEditControl* m_control = nullptr;
    MEditBarBtn* m_field = nullptr;
    int m_lastMode = 0;
};
