/*
 * Builds a form with two edit fields and acts on its "ok" and "cancel". The menu and the button
 * row carry the same two script texts, and DoUrl sorts them by command. Submit reads the fields
 * back, checks the address and sends a filled request to the sink.
 */
#include "download/pages/MNewDownPage.h"

#include "download/pages/BackToManager.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "net/http/DownloadUrl.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "ui/bar/MButtonBarWin.h"

namespace
{

constexpr MBtnRow kButtons[] = {
    {u"ОК", u"ext:script:ok", -1, 6, 0},
    {u"Отмена", u"ext:script:cancel", -1, 7, MBtnSet::kTypeTextOnly},
    {nullptr, nullptr, -1, -1, 0},
};

// The name is the key by which Submit reads the field back, so "url" and "ref" must match there.
void AddField(MTypeSet* typesetter, const WCHAR* label, const WCHAR* name)
{
    typesetter->AddText(label);
    typesetter->AddEditControl(name, CString(), name, 1, -1, false, -1);
    typesetter->AddLineBreak();
}

} // namespace

void MNewDownPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->SetTitle(u"Новая загрузка");
    GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    AddField(typesetter, u"URL:", u"url");
    AddField(typesetter, u"Обновить", u"ref");
    typesetter->BeginMenu();
    typesetter->AddMenuItemText(u"ОК", u"ext:script:ok");
    typesetter->AddMenuItemText(u"Отмена", u"ext:script:cancel");
    typesetter->EndMenu();
    typesetter->AddButtonRows(kButtons, true);
}

int MNewDownPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text)};
    IUINotify* sink = notify ? notify : GetNotify();
    if (parts.command == u"ok")
    {
        Submit(sink);
        return 1;
    }
    if (parts.command == u"cancel")
    {
        BackToManager(sink);
        return 1;
    }
    // Any other command is left to others.
    return -1;
}

void MNewDownPage::Submit(IUINotify* sink)
{
    CString url;
    CString referrer;
    GetPage()->GetFieldValueById(u"url", url);
    GetPage()->GetFieldValueById(u"ref", referrer);
    if (url.IsEmpty())
    {
        CenteredMessageBox(kEmptyUrlText, nullptr, kMessageBoxOk);
        return;
    }
    // Trimmed before the check, so blanks around a pasted address do no harm. A field of blanks
    // alone passes the test above, becomes empty here and is judged by IsDownloadUrl.
    url.Trim();
    referrer.Trim();
    if (!IsDownloadUrl(url))
    {
        CenteredMessageBox(kBadUrlText, nullptr, kMessageBoxOk);
        return;
    }
    if (!sink)
        return;
    DownloadRequest request;
    request.url = url;
    request.referrer = referrer;
    request.GetFileName();
    // Going back may take this page away, so from here on only locals are used. The request lives
    // on this stack frame; a receiver that needs it after the call must copy it.
    sink->SendCommand(WindowCommand::kBack, 0);
    sink->Send<DownloadCommand::kLarge>(&request);
}
