/*
 * Runs modal dialogs and hands their answers back as return values. RunDialogPage pushes an entry
 * on m_running and blocks in the window's modal loop. While it blocks, script texts go to the page
 * of the last entry, and "ext:dlg:close" reaches SetResult, which closes that window and stores
 * the answer. When the loop ends the entry is popped. A dialog may open another one, so m_running
 * is a stack.
 */
#include "localpages/dialog/MDlgCmdListner.h"

#include "localpages/dialog/MDlgWin.h"
#include "localpages/dialog/MMsgBoxDlgPage.h"
#include "localpages/dialog/MShortKeyDlgPage.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageSession.h"
#include "contracts/MsgBoxParams.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"

#include <string_view>

namespace
{

constexpr std::u16string_view kDialogPrefix = u"ext:dlg:";
constexpr std::u16string_view kScriptPrefix = u"ext:script:";

// "c" means no and "n" means done; any other argument, an empty one included, means yes.
int CloseAnswer(const CString& argument)
{
    if (argument == u"c")
        return static_cast<int>(DialogAnswer::kNo);
    if (argument == u"n")
        return static_cast<int>(DialogAnswer::kDone);
    return static_cast<int>(DialogAnswer::kYes);
}

// Tells a missing parameter (null) from an empty one. The pointer leads into the session, which
// must outlive its use.
const WCHAR* ValueOrNull(const MPageSession& session, const WCHAR* name)
{
    const CString* value = session.Find(name);
    return value ? value->GetString() : nullptr;
}

} // namespace

MDlgCmdListner::MDlgCmdListner() : m_result(static_cast<int>(DialogAnswer::kYes)) {}

MDlgCmdListner::~MDlgCmdListner() = default;

MDlgWin* MDlgCmdListner::GetWindow() const
{
    return m_running.empty() ? nullptr : m_running.back().window.get();
}

LRESULT MDlgCmdListner::OnUrl(LPCWSTR text, IUINotify* notify)
{
    if (!text)
        return -1;
    const std::u16string_view view(text);
    if (view.starts_with(kDialogPrefix))
        return OnDlgUrl(text, notify);
    // The page is null once the dialog has been closed, so a script that comes before the loop has
    // ended is not run.
    if (view.starts_with(kScriptPrefix) && !m_running.empty() && m_running.back().page)
        return m_running.back().page->Execute(text, notify);
    return -1;
}

LRESULT MDlgCmdListner::OnDlgUrl(LPCWSTR text, IUINotify* notify)
{
    const CString whole(text);
    const ExtUrlParts parts(whole);
    if (parts.command == u"close")
        return SetResult(CloseAnswer(parts.argument));
    return RunDlgCommand(whole, parts.command, notify);
}

// Closes the upper dialog but leaves its entry for RunDialogPage to pop. With no dialog running,
// only the value is stored.
int MDlgCmdListner::SetResult(int value)
{
    if (!m_running.empty())
    {
        Running& top = m_running.back();
        top.window->Close();
        top.closed = true;
        top.page = nullptr;
    }
    m_result = value;
    return m_result;
}

LRESULT MDlgCmdListner::RunDlgCommand(const CString& text, const CString& command, IUINotify* notify)
{
    if (command != u"yesno" && command != u"shortcuthelp")
        return -1;
    if (!notify)
        return -1;
    CloseBrowserPopup();
    if (command == u"yesno")
        return AskYesNo(text, notify);
    return ShowShortKeyHelp(text, notify);
}

void MDlgCmdListner::CloseBrowserPopup()
{
    IUINotify* current = MUIApp::GetInstance().GetCurrentNotify();
    if (MQZPage* page = current ? current->GetPage() : nullptr)
        page->CloseFocusPopup();
}

LRESULT MDlgCmdListner::AskYesNo(const CString& text, IUINotify* notify)
{
    MPageSession session;
    session.ParseUrl(text);
    const MsgBoxButton buttons[] = {{u"ОК", static_cast<int>(DialogAnswer::kYes)},
                                    {u"Отмена", static_cast<int>(DialogAnswer::kNo)}};
    MsgBoxParams params;
    params.title = ValueOrNull(session, u"title");
    params.message = ValueOrNull(session, u"msg");
    params.buttons = buttons;
    params.count = 2;
    const LRESULT answer = notify->Send<kMessageBoxButtonsCommand>(&params);
    // The answer is a button's position: 0 becomes kYes and 1 becomes kNo. Other values, such as
    // -1 when no box was shown, pass through unchanged.
    if (answer == 0 || answer == 1)
        return buttons[answer].command;
    return answer;
}

// An answer of -1 means that nobody took the command; any other answer holds the new dialog back.
bool MDlgCmdListner::MayShow(IUINotify* notify)
{
    return notify->SendCommand(ShellCommand::kCloseNativePopups, 0) == -1;
}

LRESULT MDlgCmdListner::ShowShortKeyHelp(const CString& text, IUINotify* notify)
{
    if (!MayShow(notify))
        return -1;
    auto owned = std::make_unique<MShortKeyDlgPage>();
    // Taken before the move; the page belongs to the document from then on, and the reference
    // lasts as long as it does.
    MShortKeyDlgPage& page = *owned;
    zentlib::RefPtr<MQZPage> document = MLocalPage::CreatePage(std::move(owned), text, notify);
    return RunDialogPage(std::move(document), page);
}

LRESULT MDlgCmdListner::ShowMessageBox(UINT_PTR argument, IUINotify* notify)
{
    if (!notify || !MayShow(notify) || argument == 0)
        return -1;
    auto owned = std::make_unique<MMsgBoxDlgPage>();
    MMsgBoxDlgPage& page = *owned;
    page.SetParams(ArgumentOf<kMessageBoxButtonsCommand>(argument));
    zentlib::RefPtr<MQZPage> document = MLocalPage::CreatePage(std::move(owned), CString(), notify);
    // The document is passed as a copy: the reference kept here holds the page until GetResult has
    // been read below.
    RunDialogPage(document, page);
    return page.GetResult();
}

int MDlgCmdListner::RunDialogPage(zentlib::RefPtr<MQZPage> document, MDlgPage& page)
{
    if (!document)
        return -1;
    Running running;
    running.window = std::make_unique<MDlgWin>(document.Get(), page.FillsWindow());
    running.page = &page;
    // The window is held by pointer, so this reference stays good when the entry moves into the
    // vector and when nested dialogs make the vector grow.
    MDlgWin& window = *running.window;
    m_running.push_back(std::move(running));
    window.RunModal();
    // Loops above this one have ended before it did, so this dialog is the upper one again.
    const bool closed = m_running.back().closed;
    m_running.pop_back();
    // A loop that ended without SetResult gives -1, so the answer of an earlier dialog is not
    // taken for this one's.
    return closed ? m_result : -1;
}

LRESULT MDlgCmdListner::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case ShellCommand::kViewResized:
        if (MDlgWin* window = GetWindow())
            window->Reposition();
        // Left unhandled, so that other listeners hear of the resize too.
        return -1;
    case ShellCommand::kDialogPageOpen:
        return IsOpen() ? 1 : -1;
    case kMessageBoxButtonsCommand:
        return ShowMessageBox(argument, notify);
    default:
        return -1;
    }
}
