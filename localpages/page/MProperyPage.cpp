/*
 * Lists a page's addresses and copies a chosen one to the clipboard. A single table drives both
 * halves: BuildPage walks it to print each heading and address, and DoUrl walks it to match a copy
 * command to its address. The addresses themselves stay in the session and are looked up again at
 * each use.
 */
#include "localpages/page/MProperyPage.h"

#include "localpages/kit/MSectionHeader.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

// Ties a heading to the session parameter that holds the address and to the command that copies
// it.
struct Address
{
    const WCHAR* title;
    const WCHAR* parameter;
    const WCHAR* copyVerb;
};

constexpr Address kAddresses[] = {
    {u"URL страници:", u"pageurl", u"copypageurl"},
    {u"URL картинки:", u"imgurl", u"copypicurl"},
    {u"URL ссылки:", u"linkurl", u"copylinkurl"},
};

// Each command here must end in a copyVerb of kAddresses. One without a match would still be
// answered with 1 but copy nothing.
constexpr MMenuRow kMenu[] = {
    {u"Копировать URL страници", u"ext:script:copypageurl", -1},
    {u"Копировать URL картинки", u"ext:script:copypicurl", -1},
    {u"Копировать адрес ссылки", u"ext:script:copylinkurl", -1},
    {},
};

constexpr MBtnRow kButtons[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, 11, 2},
    {u"Назад", nullptr, WindowCommand::kBack, 7, 2},
    {},
};

} // namespace

void MProperyPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->SetTitle(u"Свойства страници");
    typesetter->GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->GetPageBackgroundColor()));
    for (const Address& address : kAddresses)
    {
        AddSectionHeader(typesetter, address.title);
        const CString& url = GetSession()->GetValueOrEmpty(address.parameter);
        typesetter->AddLinkText(url, url, false, -1);
        typesetter->AddLineBreak();
    }
    typesetter->BeginMenu();
    typesetter->AddMenuItems(kMenu);
    typesetter->EndMenu();
    typesetter->AddButtonRows(kButtons, true);
}

int MProperyPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text)};
    for (const Address& address : kAddresses)
    {
        // For example, "copypicurl" passes over the first row, matches the second and copies the
        // session's "imgurl". Without a notify object nothing is copied.
        if (parts.command != address.copyVerb || !notify)
            continue;
        const CString& url = GetSession()->GetValueOrEmpty(address.parameter);
        notify->Send<ShellCommand::kCopyToClipboard>(url.GetString());
    }
    return 1;
}
