/*
 * Shows one large text field and gives the typed text back to whoever asked for it. The
 * constructor puts the request's texts into the session, and BuildPage fills the form from there.
 * The OK button and the right soft key both arrive at Confirm through DoUrl; it reads the field,
 * goes back, and then runs a command text or notifies the input.
 */
#include "localpages/page/MEditBoxPage.h"

#include "contracts/IUINotify.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/TextEditRequest.h"
#include "contracts/WindowCommands.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr const WCHAR* kOkText = u"ext:script:ok";
constexpr int kFieldRows = 1000;

constexpr MBtnRow kButtons[] = {
    {u"Отмена", nullptr, WindowCommand::kBack, 7, 2},
    {u"ОК", kOkText, -1, 6, 2},
    {},
};

// The pattern with its first "%s" replaced by the text, as one formatting of it would.
CString FillPattern(const CString& pattern, const CString& text)
{
    // The inserted text is not searched again: "ext:a:%s" with "5%s" gives "ext:a:5%s".
    const int at = pattern.Find(u"%s");
    return at < 0 ? pattern : pattern.Left(at) + text + pattern.Mid(at + 2);
}

} // namespace

// Null texts are not stored. A missing title then leaves BuildPage's default, and a missing
// pattern makes Confirm notify the input instead.
MEditBoxPage::MEditBoxPage(const TextEditRequest& request) : m_control(request.control)
{
    MPageSession& session = *GetSession();
    if (request.resultPattern)
        session.SetValue(u"extcmd", request.resultPattern);
    if (request.title)
        session.SetValue(u"title", request.title);
    if (request.text)
        session.SetValue(u"txt", request.text);
}

void MEditBoxPage::BuildPage(MTypeSet* typesetter)
{
    const MPageSession& session = *GetSession();
    CString title(u"Правка");
    session.GetValue(u"title", title);
    typesetter->SetTitle(title);
    typesetter->GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->BeginTextArea(u"e", session.GetValueOrEmpty(u"txt"), CString(), kFieldRows, 0, false);
    typesetter->EndTextArea();
    typesetter->AddButtonRows(kButtons, true);
}

int MEditBoxPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    if (CString(text ? text : u"") != kOkText)
        return -1;
    Confirm(notify);
    return 1;
}

int MEditBoxPage::DoCommand(UINT command, UINT_PTR, IUINotify* notify)
{
    if (command != ShellCommand::kRightSoftKey || !notify)
        return -1;
    notify->ExecuteUrl(kOkText);
    return 1;
}

void MEditBoxPage::Confirm(IUINotify* notify)
{
    if (!notify)
        return;
    CString text;
    // Read before going back, while the window's page is still the one with the field.
    if (MQZPage* page = notify->GetPage())
        page->GetFieldValueByName(u"e", text);
    CString result;
    // NOTE: the pattern may come from a server page: "%s" is replaced as text, never used as a format.
    if (GetSession()->GetValue(u"extcmd", result))
        result = FillPattern(result, text);
    notify->SendCommand(WindowCommand::kBack, 0);
    // Empty without a pattern, or with an empty one; the text then goes to m_control, if there is
    // one.
    if (!result.IsEmpty())
    {
        notify->ExecuteUrl(result);
        return;
    }
    if (!m_control)
        return;
    const MEditTextNotice notice{text, m_control, nullptr, 0};
    notify->Send<EditBoxCommand::kFinished>(&notice);
}
