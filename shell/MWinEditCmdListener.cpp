/*
 * Keeps at most one floating edit box and routes the edit box and clipboard list commands to it.
 * Open sets m_box, m_control and m_field once the box window exists, and Close clears them before
 * the field is told. Steps are often chained as commands through Send instead of direct calls: a
 * pick for a field sends kSetFieldText, which may send kStartEditing before it touches the box.
 */
#include "shell/MWinEditCmdListener.h"

#include "base/store/UserSettings.h"
#include "base/thread/MUIBridge.h"
#include "contracts/FieldTextRecords.h"
#include "contracts/IUINotify.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/ShellCommands.h"
#include "platform/kernel/Kernel.h"
#include "platform/mfc/CWinApp.h"
#include "platform/shell/FullScreen.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "shell/CInputCommandBar.h"
#include "shell/IShellDialogs.h"
#include "ui/edit/CCEdit.h"

namespace
{

constexpr int kPasswordMode = 2;

// One size of 0 or more is enough. When both are negative and AsksForDialog did not match, Open
// returns -1.
bool HasPlace(const MEditBoxRequest& request)
{
    return request.width >= 0 || request.height >= 0;
}

// Just this exact combination asks for the dialog: with sizes of -1 but x at 5, the request is
// refused instead.
bool AsksForDialog(const MEditBoxRequest& request)
{
    return request.width == -1 && request.height == -1 && request.x == 0 && request.y == 0;
}

// Turns position and size into edges: x 10, y 20, width 100, height 30 gives {10, 20, 110, 50}.
RECT PlaceOf(const MEditBoxRequest& request)
{
    return RECT{request.x, request.y, request.x + request.width, request.y + request.height};
}

} // namespace

MWinEditCmdListener::MWinEditCmdListener(IShellDialogs& dialogs) : m_dialogs(dialogs) {}

// Defined here because the unique_ptr members need the complete CCEdit and CInputCommandBar types,
// which the header only declares.
MWinEditCmdListener::~MWinEditCmdListener() = default;

LRESULT MWinEditCmdListener::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case EditBoxCommand::kOpen:
    {
        const MEditBoxRequest* request = ArgumentOf<EditBoxCommand::kOpen>(argument);
        return request ? Open(*request, notify) : 0;
    }
    case EditBoxCommand::kCurrentField:
        if (!m_box)
            return -1;
        // The field's address is the answer, the page control coming before the bar field. A box
        // opened with neither gives 0, while -1 means that no box is open.
        return m_control ? reinterpret_cast<LRESULT>(m_control) : reinterpret_cast<LRESULT>(m_field);
    case EditBoxCommand::kLastMode:
        return m_lastMode;
    case EditBoxCommand::kClose:
        return CloseFor(ArgumentOf<EditBoxCommand::kClose>(argument), notify);
    case EditBoxCommand::kReplaceSelection:
        if (!m_box)
            return -1;
        {
            const WCHAR* text = ArgumentOf<EditBoxCommand::kReplaceSelection>(argument);
            // A null text is taken as an empty string.
            m_box->ReplaceSel(text ? CString(text) : CString());
        }
        return 1;
    case EditBoxCommand::kSendSelection:
    {
        if (!m_box)
            return -1;
        // The local string keeps the text alive until Send returns.
        const CString selected = m_box->GetSelText();
        Send<ShellCommand::kCopyToClipboard>(selected.GetString(), notify);
        return 1;
    }
    case EditBoxCommand::kNothing:
        return 1;
    case EditBoxCommand::kInputBar:
        ShowInputBar(argument != 0, notify);
        // Answers -1, as for an unlisted command, although the bar has been switched.
        return -1;
    case ShellCommand::kClipboardList:
        m_dialogs.ManageClipboardList();
        return 1;
    case ShellCommand::kFieldClipboardList:
        // without a field the clipboard page answers
        {
            const ClipboardFieldRecord* field = ArgumentOf<ShellCommand::kFieldClipboardList>(argument);
            return field ? PickForField(*field, notify) : -1;
        }
    case ShellCommand::kSetFieldText:
    {
        SetFieldTextRequest* request = ArgumentOf<ShellCommand::kSetFieldText>(argument);
        return request ? SetFieldText(*request, notify) : -1;
    }
    case EditBoxCommand::kStartEditing:
        // a bar field named in the argument took it before the chain
        return ActivateFocusedField(notify) ? 1 : -1;
    case BaseCommand::kPasteFromList:
        return PasteFromList(notify);
    default:
        return -1;
    }
}

LRESULT MWinEditCmdListener::Open(const MEditBoxRequest& request, IUINotify* notify)
{
    // Recorded before any check, so kLastMode reports this style even when the request goes to the
    // dialog or fails.
    m_lastMode = request.style;
    if (AsksForDialog(request))
        return AskInDialog(request, notify);
    if (!HasPlace(request))
        return -1;
    // The control wins when both are given. The plain pointer lets Edits compare either type by
    // address.
    const void* field = request.control ? static_cast<const void*>(request.control) : request.field;
    // A repeated request for the same field keeps the box: its text changes only when one is
    // given, and it moves only when both sizes are at least 1.
    if (m_box && Edits(field))
    {
        if (request.text)
            m_box->SetText(request.text);
        if (request.width >= 1 && request.height >= 1)
            m_box->MoveTo(PlaceOf(request));
        return 1;
    }
    // Closing first sends the old text back to its field before the new box appears. A request
    // that names no field matches nothing in Edits, so it also ends up here.
    if (m_box)
        Close(notify);
    // Held locally until the window opens, so a failure destroys the new box and never puts it in
    // m_box.
    auto box = std::make_unique<CCEdit>();
    if (!box->Open(PlaceOf(request), CCEdit::FontOf(request.fontHeight),
                   request.text ? CString(request.text) : CString(), MUIApp::GetInstance().GetView(),
                   request.style == kPasswordMode, -1, request.multiLine == 0))
        return -1;
    box->SetField(request.control, request.field);
    m_box = std::move(box);
    m_control = request.control;
    m_field = request.field;
    Send(EditBoxCommand::kInputBar, 1, notify);
    return 1;
}

LRESULT MWinEditCmdListener::AskInDialog(const MEditBoxRequest& request, IUINotify* notify)
{
    CString text;
    // Cancelling sends no kFinished, so the field is not told anything.
    if (!m_dialogs.EnterText(request.text ? CString(request.text) : CString(), text))
        return 1;
    MEditTextNotice notice;
    notice.text = text.GetString();
    notice.control = request.control;
    notice.field = request.field;
    notice.findText = request.findText;
    Send<EditBoxCommand::kFinished>(&notice, notify);
    return 1;
}

LRESULT MWinEditCmdListener::PickForField(const ClipboardFieldRecord& field, IUINotify* notify)
{
    CString picked;
    const bool chosen = m_dialogs.PickFromClipboardList(picked);
    // The null stands for a cancelled list, which SetFieldText tests for.
    SetFieldTextRequest request{field, chosen ? picked.GetString() : nullptr};
    Send<ShellCommand::kSetFieldText>(&request, notify);
    return 1;
}

LRESULT MWinEditCmdListener::SetFieldText(SetFieldTextRequest& request, IUINotify* notify)
{
    // a cancelled list leaves the field alone
    if (!request.text)
        return 1;
    // Comes before the test of m_box because activating the field is what may open the box.
    if (request.field.activate)
        Send<EditBoxCommand::kStartEditing>(&request, notify);
    if (!m_box)
        return 1;
    m_box->SetSel(request.field.selectionStart, request.field.selectionEnd);
    // Read back before the replacement, so the record holds the range the box really selected and
    // not the one left after the new text is in.
    m_box->GetSel(request.field.selectionStart, request.field.selectionEnd);
    m_box->ReplaceSel(CString(request.text));
    return 1;
}

LRESULT MWinEditCmdListener::PasteFromList(IUINotify* notify)
{
    CString picked;
    if (!m_dialogs.PickFromClipboardList(picked))
        return 1;
    // The pick needs a box to land in, so the focused page field is activated when none is open.
    // With no text field focused the pick is dropped and the answer is -1.
    if (!m_box && !ActivateFocusedField(notify))
        return -1;
    Send<EditBoxCommand::kReplaceSelection>(picked.GetString(), notify);
    return 1;
}

bool MWinEditCmdListener::ActivateFocusedField(IUINotify* notify)
{
    MQZPage* page = notify ? notify->GetPage() : nullptr;
    MControl* field = page ? page->GetFocusControl() : nullptr;
    if (!field || field->GetKind() != MControl::kTextInput)
        return false;
    // A field already in editing still counts as success but is neither activated nor redrawn
    // again.
    if (!field->IsEditing())
    {
        field->Activate(notify);
        notify->Redraw(1, -1, 0);
    }
    return true;
}

LRESULT MWinEditCmdListener::CloseFor(const void* field, IUINotify* notify)
{
    if (!m_box)
        return -1;
    // The answer is 1 whenever a box is open, but a box that belongs to another field stays open.
    if (Edits(field))
        Close(notify);
    return 1;
}

// Callers check that m_box is set, because the box is used here without a test.
void MWinEditCmdListener::Close(IUINotify* notify)
{
    // The box goes before its field hears of it: a field that closes itself on the answer finds none open.
    const std::unique_ptr<CCEdit> box = std::move(m_box);
    const CString text = box->GetText();
    MEditTextNotice notice;
    notice.text = text.GetString();
    // Clears the members while the notice keeps the old pointers, so Edits matches no field while
    // kFinished is being handled.
    notice.control = std::exchange(m_control, nullptr);
    notice.field = std::exchange(m_field, nullptr);
    Send<EditBoxCommand::kFinished>(&notice, notify);
    Send(EditBoxCommand::kInputBar, 0, notify);
}

// The null test matters because one of the two members may be null: without it, a null field would
// match the unset one.
bool MWinEditCmdListener::Edits(const void* field) const
{
    return field && (field == m_control || field == m_field);
}

void MWinEditCmdListener::ShowInputBar(bool show, IUINotify* notify)
{
    UserSettings::GetInstance()->inputPanelButton = show ? 1 : 0;
    if (show)
    {
        // The old bar is destroyed before the new one is made, so two never exist together.
        m_inputBar.reset();
        auto bar = std::make_unique<CInputCommandBar>();
        const CWinApp* app = AfxGetApp();
        // Without a main window, or when Create fails, m_inputBar stays null, yet the layout
        // command and the input panel still follow.
        if (app && bar->Create(app->m_pMainWnd))
            m_inputBar = std::move(bar);
        Send(ShellCommand::kFullLayout, 0, notify);
        SipShowIM(SIPF_ON);
        return;
    }
    SipShowIM(SIPF_OFF);
    m_inputBar.reset();
    Sleep(10);
    MUIBridge::GetInstance().PostCommand(ShellCommand::kSettingsChanged, 0);
}

LRESULT MWinEditCmdListener::Send(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Callers may pass a null notify; the command then goes through the bridge with the same
    // argument.
    return notify ? notify->SendCommand(command, argument)
                  : MUIBridge::GetInstance().SendCommand(command, argument);
}
