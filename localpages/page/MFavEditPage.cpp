/*
 * Shows the form for one favourite and turns its fields into a result for the window. SetRequest
 * must run before BuildPage, which fills the form from the members. The OK text leads through
 * DoUrl to Confirm, which reads the fields, checks them, settles a clash with the stored list,
 * goes back and sends the result. m_mode decides at each step whether an address and a folder take
 * part.
 */
#include "localpages/page/MFavEditPage.h"

#include "contracts/FavoriteEditRequest.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IUINotify.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "userdata/MFavoriteList.h"

namespace
{

constexpr const WCHAR* kCaption = u"TOVIX";
constexpr const WCHAR* kInfoCaption = u"Сведения";
constexpr int kNameRows = 3;
constexpr int kUrlRows = 5;
constexpr int kFolderGap = 4;
// The stored text forms separate their fields by "|".
constexpr WCHAR kBar = u'|';
constexpr WCHAR kFullWidthBar = u'\xFF5C';

CString Copy(const WCHAR* text)
{
    return text ? CString(text) : CString();
}

} // namespace

// The texts are copied, so the request need not outlive the call. The index and m_direct are not
// shown on the form; Confirm returns them unchanged.
void MFavEditPage::SetRequest(const FavoriteEditRequest& request)
{
    m_title = Copy(request.title);
    m_url = Copy(request.url);
    m_folder = Copy(request.folder);
    m_index = request.index;
    m_mode = request.mode;
    m_direct = request.direct;
}

void MFavEditPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->dialog.backgroundColor));
    GetPage()->SetNoTiling(true);
    GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->SetTitle(u"Редактировать Закладку");
    typesetter->AddText(u"Название");
    typesetter->AddEditControl(u"name", m_title, CString(), kNameRows, 0, false, -1);
    if (IsLinkMode())
    {
        typesetter->AddText(u"Введите адрес");
        typesetter->AddEditControl(u"url", m_url, CString(), kUrlRows, 0, false, -1);
        AddFolderChoice(typesetter);
    }
    static const MBtnRow kButtons[] = {
        {u"ОК", u"ext:script:ok", -1, 6, 2},
        {u"Назад", nullptr, static_cast<int>(WindowCommand::kBack), 7, 2},
        {},
    };
    typesetter->AddButtonRows(kButtons, false);
}

void MFavEditPage::AddFolderChoice(MTypeSet* typesetter) const
{
    typesetter->AddText(u"Папка");
    typesetter->AddLineBreak();
    typesetter->BeginSelect(u"folder", false, CString(), false);
    // The empty first choice stands for no folder.
    typesetter->AddSelectOption(CString(), CString(), CString(), false);
    MFavoriteList list;
    LoadFavorites(list);
    for (int index = 0; index < list.GetCount(); ++index)
    {
        const MFavoriteItem& item = *list.GetAt(index);
        // An entry without an address is a folder. Its title serves as both label and value, and
        // the one equal to m_folder is preselected.
        if (item.url.IsEmpty())
            typesetter->AddSelectOption(item.title, item.title, CString(), item.title == m_folder);
    }
    typesetter->EndSelect(CString());
    typesetter->AddVerticalSpace(kFolderGap);
}

int MFavEditPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    if (ExtUrlParts(CString(text ? text : u"")).command != u"ok")
        return -1;
    Confirm(notify ? notify : GetNotify());
    return 1;
}

// Trimming makes a field of blanks count as empty in CheckInput; a field that is not on the page
// reads as empty too.
CString MFavEditPage::ReadField(const WCHAR* name) const
{
    CString value;
    if (!GetPage()->GetFieldValueByName(name, value))
        value.Empty();
    value.Trim();
    return value;
}

bool MFavEditPage::CheckInput(const CString& name, const CString& url) const
{
    if (IsLinkMode() && (name.IsEmpty() || url.IsEmpty()))
    {
        CenteredMessageBox(u"Имя и адрес не могут быть пустыми!", kCaption, kMessageBoxOk);
        return false;
    }
    if (!IsLinkMode() && name.IsEmpty())
    {
        CenteredMessageBox(u"Имя не может быть пустым!", kCaption, kMessageBoxOk);
        return false;
    }
    return true;
}

bool MFavEditPage::SettleClash(const CString& name, const CString& folder) const
{
    // An edited item passes unchecked: the search could find the very item being edited.
    if (m_mode != kNewLink && m_mode != kNewFolder)
        return true;
    MFavoriteList list;
    LoadFavorites(list);
    MFavoriteItem probe;
    probe.title = name;
    probe.folder = folder;
    // Only the kind counts in the search: any address marks a link.
    probe.url = m_mode == kNewLink ? CString(u"-") : CString();
    const int found = list.FindInFolder(probe);
    if (found < 0)
        return true;
    const WCHAR* question = m_mode == kNewLink ? u"Такая закладка уже существует, заменить?"
                                               : u"Такая папка уже существует, заменить?";
    if (CenteredMessageBox(question, kInfoCaption, kMessageBoxYesNo) != kMessageBoxAnswerYes)
        return false;
    // The replaced item is removed and the list written here, before the new item is handed on;
    // the result itself says nothing of a replacement.
    list.RemoveAt(found);
    SaveFavorites(list);
    return true;
}

void MFavEditPage::Confirm(IUINotify* notify)
{
    CString name = ReadField(u"name");
    CString url = IsLinkMode() ? ReadField(u"url") : CString();
    // The folder form has no folder choice, so the request's folder is passed on.
    const CString folder = IsLinkMode() ? ReadField(u"folder") : m_folder;
    // Returning before going back leaves the form open with what was typed.
    if (!CheckInput(name, url))
        return;
    name.Replace(kBar, kFullWidthBar);
    url.Replace(kBar, kFullWidthBar);
    if (!SettleClash(name, folder) || !notify)
        return;
    // The result points into the three local strings, which therefore have to live until Send
    // returns. It is filled before going back, so this page's members are not needed afterwards.
    const FavoriteEditRequest result{m_index,          m_direct,        m_mode,
                                     name.GetString(), url.GetString(), folder.GetString()};
    notify->SendCommand(WindowCommand::kBack, 0);
    notify->Send<ShellCommand::kFavouriteEdited>(&result);
}
