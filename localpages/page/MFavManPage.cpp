/*
 * Shows the favourites list and, when opened for a page, a button to add that page. The button's
 * text comes back to DoUrl, which builds an edit request from the session values and sends it to
 * the window.
 */
#include "localpages/page/MFavManPage.h"

#include "contracts/FavoriteEditRequest.h"

#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "pageload/serverpage/PageDirectives.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr const WCHAR* kAddText = u"ext:script:addcurfav";

constexpr MBtnRow kButtons[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, 11, 2},
    {u"Назад", nullptr, WindowCommand::kBack, 7, 2},
    {},
};

} // namespace

void MFavManPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    // The presence of "url" decides, not its content.
    if (GetSession()->Find(u"url"))
        typesetter->AddCommandButton(u"Добавить в Избранное", kAddText);
    AddFavouritesModule(PageDirectiveRecord{typesetter, nullptr});
    typesetter->AddButtonRows(kButtons, true);
}

int MFavManPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    if (!notify || CString(text ? text : u"") != kAddText)
        return -1;
    const MPageSession& session = *GetSession();
    const CString title = session.GetValueOrEmpty(u"title");
    const CString url = session.GetValueOrEmpty(u"url");
    const CString folder = session.GetValueOrEmpty(u"favroot");
    // The request only points at the three strings above, so they must stay in scope until Send
    // has returned.
    FavoriteEditRequest request;
    // "y" gives 1; a missing or different value gives 0.
    request.direct = session.GetValueOrEmpty(u"wap") == u"y" ? 1 : 0;
    request.title = title;
    request.url = url;
    request.folder = folder;
    notify->Send<ShellCommand::kEditFavourite>(&request);
    notify->ExecuteUrl(u"ext:script:reload");
    return -1;
}
