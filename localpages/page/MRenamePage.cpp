/*
 * Shows a one-field form and turns its OK into a rename command. BuildPage fills the field from
 * the session's "org" value, DoUrl takes the verbs of the menu and of the first button, and
 * Confirm compares the field with "org" again before a name leaves the page. No file is touched
 * here: the new name goes out as a command text through the window.
 */
#include "localpages/page/MRenamePage.h"

#include "base/url/ExtUrlParts.h"
#include "base/stream/FileUtil.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr const WCHAR* kField = u"name";

constexpr MMenuRow kMenu[] = {
    {u"ОК", u"ext:script:ok", 0},
    {u"Отмена", u"ext:script:cancel", 0},
    {},
};

constexpr MBtnRow kButtons[] = {
    {u"ОК", u"ext:script:ok", -1, 6, 2},
    {u"Отмена", nullptr, WindowCommand::kBack, 7, 2},
    {},
};

} // namespace

void MRenamePage::BuildPage(MTypeSet* typesetter)
{
    typesetter->GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->AddText(u"Новое Имя:");
    typesetter->AddLineBreak();
    typesetter->AddEditControl(kField, GetSession()->GetValueOrEmpty(u"org"), kField, 1, 0, false, -1);
    typesetter->BeginMenu();
    typesetter->AddMenuItems(kMenu);
    typesetter->EndMenu();
    typesetter->AddButtonRows(kButtons, true);
}

int MRenamePage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    if (!notify)
        return 1;
    if (ExtUrlParts(CString(text ? text : u"")).command == u"ok")
        Confirm(notify);
    else
        notify->SendCommand(WindowCommand::kBack, 0);
    return 1;
}

void MRenamePage::Confirm(IUINotify* notify)
{
    CString name;
    if (MQZPage* page = notify->GetPage())
        page->GetFieldValueById(kField, name);
    // An empty field on a page opened without "org" also counts as unchanged, so it goes back
    // before the leaf-name check sees it.
    if (name == GetSession()->GetValueOrEmpty(u"org"))
    {
        notify->SendCommand(WindowCommand::kBack, 0);
        return;
    }
    // NOTE: the name reaches a path and a command text: a separator or ".." would leave the folder, and ">>"
    // would chain more commands after the rename.
    if (!IsLeafFileName(name))
    {
        CenteredMessageBox(u"Ошибка, такое имя уже есть!", u"", kMessageBoxOk);
        return;
    }
    // Going back comes first in the chain, so the verb runs after this page was left: "a.txt"
    // gives "ext:>>ext:back>>ext:script:rename:a.txt".
    notify->ExecuteUrl(u"ext:>>ext:back>>ext:script:rename:" + name);
}
