/*
 * Builds the favourites page and carries out its commands. BuildPage loads the stored list and
 * gives each row a key, which for ordinary entries is the index in m_list. DoUrl finds a command's
 * handler in kVerbs; the handler reaches its entry through the focused row's key, changes m_list,
 * stores it and asks for a reload. The open view lives in the session and so outlasts the reload,
 * while this action doesn't, which makes the reload a handler's last use of its own members.
 * Editing and file choosing take two steps: a request goes to the window, and the answer comes
 * back as a new command.
 */
#include "localpages/kit/MFavScriptAction.h"

#include "contracts/FavoriteEditRequest.h"
#include "localpages/kit/MCDataURLChangList.h"
#include "localpages/kit/MListItemButtonControl.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/MPageSession.h"
#include "device/SystemFavorites.h"
#include "pageload/script/MSuperScriptAction.h"
#include "render/gfx/ImageFactory.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

constexpr const WCHAR* kViewName = u"favroot";
constexpr const WCHAR* kRecentView = u"lastview";
constexpr const WCHAR* kInfoCaption = u"Сведения";
// Keys below zero mark rows that can't be edited, moved or deleted by index: GetFocusedItem and
// SwapWithNeighbour turn them away. The recent links share one key, because their order on the
// page is not the list's.
constexpr const WCHAR* kRecentRowKey = u"-3";
constexpr const WCHAR* kRecentItemKey = u"-4";
constexpr const WCHAR* kRootRowKey = u"-5";
constexpr int kLinkImage = 3;
constexpr int kFolderImage = 5;
constexpr int kRecentRows = 5;
// Ids from here on are renumbered 5 down to 1, so they never overflow.
constexpr int kRenumberId = 0x7FFFFFFE;

// A list row whose command, what the page answers for its focus, is its key.
class FavouriteRow : public MListItemButtonControl
{
public:
    const WCHAR* GetCommand() const override { return m_dataText.GetString(); }
};

// A decimal key, -1 for anything else.
int ParseKey(const WCHAR* text)
{
    if (!text || !*text)
        return -1;
    const bool negative = *text == u'-';
    long long value = 0;
    for (const WCHAR* digit = text + (negative ? 1 : 0); *digit; ++digit)
    {
        // Testing before the multiplication keeps the value within long long: at most 2147483647
        // goes in, so at most 21474836479 comes out. The test after the loop catches a last digit
        // that passed the int range, as in 2147483648.
        if (*digit < u'0' || *digit > u'9' || value > std::numeric_limits<int>::max())
            return -1;
        value = value * 10 + (*digit - u'0');
    }
    if (value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(negative ? -value : value);
}

CString DecimalText(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

CString OpenText(const MFavoriteItem& item)
{
    return (item.direct == 1 ? CString(u"ext:go:local:") : CString(u"ext:go:guess:")) + item.url;
}

bool IsFolder(const MFavoriteItem& item)
{
    // There is no separate folder mark: an entry without an address is a folder, so code that
    // changes url can change the entry's kind.
    return item.url.IsEmpty();
}

IImageObject* AddImage(MTypeSet* typesetter, int slot)
{
    std::unique_ptr<IImageObject> image =
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100);
    // The typesetter takes ownership, and the rows share this bare pointer. It is null when no
    // image could be made, and the rows then have no icon.
    IImageObject* kept = image.get();
    if (image)
        typesetter->AddResource(std::move(image));
    return kept;
}

bool Ask(const WCHAR* question)
{
    return CenteredMessageBox(question, kInfoCaption, kMessageBoxYesNo) == kMessageBoxAnswerYes;
}

void Tell(const WCHAR* text)
{
    CenteredMessageBox(text, u"", kMessageBoxOk);
}

// Every command here needs a row of the same name in kVerbs, or DoUrl won't know it. The row of
// nulls ends the table.
const MMenuRow kFixedMenu[] = {
    {u"Управление.Новая закладка", u"ext:script:new", 0},
    {u"Управление.Удалить", u"ext:script:del", 0},
    {u"Управление.Правка", u"ext:script:edit", 0},
    {u"Управление.Новая папка", u"ext:script:newfolder", 0},
    {u"Управление.Удалить все", u"ext:script:delall", 0},
    {u"Управление.Сортировка.Вручную", u"ext:script:upsort", 0},
    {u"Управление.Сортировка.Автоматически", u"ext:script:downsort", 0},
    {u"Дополнительно.ActiveSync", u"ext:script:snyc", 0},
    {u"Дополнительно.Импорт закладок IE", u"ext:script:loadie", 0},
    {u"Дополнительно.Импорт", u"ext:script:loadfrom", 0},
    {u"Дополнительно.Экспорт", u"ext:script:saveas", 0},
    {nullptr, nullptr, 0},
};

} // namespace

// The last column marks verbs that do nothing while the recent view is open. Names are compared
// whole, so the order of the rows doesn't matter.
const MFavScriptAction::VerbRow MFavScriptAction::kVerbs[] = {
    {u"lastview", &MFavScriptAction::OnLastView, false},
    {u"go", &MFavScriptAction::OnGo, false},
    {u"clickurl", &MFavScriptAction::OnClickUrl, false},
    {u"openbk", &MFavScriptAction::OnOpenInBackground, false},
    {u"del", &MFavScriptAction::OnDelete, false},
    {u"delall", &MFavScriptAction::OnDeleteAll, true},
    {u"moveto", &MFavScriptAction::OnMoveTo, false},
    {u"new", &MFavScriptAction::OnNewLink, true},
    {u"newfolder", &MFavScriptAction::OnNewFolder, true},
    {u"edit", &MFavScriptAction::OnEdit, false},
    {u"mu", &MFavScriptAction::OnMoveUp, false},
    {u"md", &MFavScriptAction::OnMoveDown, false},
    {u"upsort", &MFavScriptAction::OnSortByName, true},
    {u"downsort", &MFavScriptAction::OnSortByNameReverse, true},
    {u"snyc", &MFavScriptAction::OnSync, false},
    {u"saveas", &MFavScriptAction::OnSaveAs, false},
    {u"loadfrom", &MFavScriptAction::OnLoadFrom, false},
    {u"loadie", &MFavScriptAction::OnLoadSystem, false},
};

CString MFavScriptAction::GetView() const
{
    // Empty for the root, kRecentView for the recent links, otherwise the title of the open
    // folder.
    return m_session->GetValueOrEmpty(kViewName);
}

bool MFavScriptAction::IsRecentView() const
{
    return GetView() == kRecentView;
}

void MFavScriptAction::SetView(const CString& view)
{
    m_session->SetValue(kViewName, view);
}

int MFavScriptAction::GetFocusedKey() const
{
    return m_page ? ParseKey(m_page->GetFocusCommand()) : -1;
}

// Null without a page, for a key below zero and for one past the end, so handlers need just this
// one check. The pointer leads into m_list and shouldn't be kept across a removal.
MFavoriteItem* MFavScriptAction::GetFocusedItem() const
{
    const int index = GetFocusedKey();
    return index >= 0 && index < m_list.GetCount() ? m_list.GetAt(index) : nullptr;
}

void MFavScriptAction::Store() const
{
    SaveFavorites(m_list);
}

int MFavScriptAction::BuildPage(MTypeSet* typesetter)
{
    typesetter->SetTitle(u"FW");
    // Loaded anew for each build, so the indexes written into the row keys and commands agree with
    // m_list.
    LoadFavorites(m_list);
    IImageObject* link = AddImage(typesetter, kLinkImage);
    IImageObject* folder = AddImage(typesetter, kFolderImage);
    // The root offers the way to the recent links; any other view offers the way back, a go
    // without an argument, which OnGo stores as the empty view.
    if (GetView().IsEmpty())
        AddRow(typesetter, u"Недавние", u"ext:script:lastview", folder, kRecentRowKey);
    else
        AddRow(typesetter, u"...", u"ext:script:go", folder, kRootRowKey);
    if (IsRecentView())
        AddRecentRows(typesetter, link);
    else
        AddListRows(typesetter, link, folder);
    AddMenu(typesetter);
    return 1;
}

// A row carries two texts: the command, run when it is activated, and the key, which the page
// reports while the row has the focus.
void MFavScriptAction::AddRow(MTypeSet* typesetter, const CString& title, const CString& command,
                              IImageObject* icon, const CString& key) const
{
    auto row = std::make_unique<FavouriteRow>();
    row->Init(title, command, typesetter->GetCurrentFont(), icon, nullptr);
    row->SetDataText(key);
    typesetter->AddControl(std::move(row));
}

void MFavScriptAction::AddLinkRow(MTypeSet* typesetter, int index, IImageObject* icon,
                                  const CString& key) const
{
    const MFavoriteItem& item = *m_list.GetAt(index);
    // Entry 7 with the address x gives "ext:script:clickurl:7=ext:go:guess:x", which OpenClicked
    // takes apart again.
    AddRow(typesetter, item.title, u"ext:script:clickurl:" + DecimalText(index) + u"=" + OpenText(item), icon,
           key);
}

void MFavScriptAction::AddRecentRows(MTypeSet* typesetter, IImageObject* link) const
{
    // The ranking is done on copies, since sorting m_list itself would change the user's order.
    // Each copy's position remembers the index in m_list, so a click still marks the right entry.
    MFavoriteList ranked;
    for (int index = 0; index < m_list.GetCount(); ++index)
    {
        MFavoriteItem item = *m_list.GetAt(index);
        item.position = index;
        ranked.AppendCopy(item);
    }
    ranked.SortByLastOpened();
    for (int rank = 0; rank < ranked.GetCount() && rank < kRecentRows; ++rank)
    {
        const MFavoriteItem& item = *ranked.GetAt(rank);
        // Folders and entries never marked as opened are passed over but still use up one of the
        // five ranks, so fewer rows may appear.
        if (!item.url.IsEmpty() && item.id > 0)
            AddLinkRow(typesetter, item.position, link, kRecentItemKey);
    }
}

void MFavScriptAction::AddListRows(MTypeSet* typesetter, IImageObject* link, IImageObject* folder) const
{
    const CString view = GetView();
    // Runs from the end, so the last entry of the list stands at the top of the page.
    for (int index = m_list.GetCount() - 1; index >= 0; --index)
    {
        const MFavoriteItem& item = *m_list.GetAt(index);
        // The root shows the folders and the links that lie in none; a link whose folder is "A"
        // appears only in the view "A".
        const bool shown = view.IsEmpty() ? IsFolder(item) || item.folder.IsEmpty() : item.folder == view;
        if (!shown)
            continue;
        if (IsFolder(item))
            AddRow(typesetter, item.title, u"ext:script:go:" + item.title, folder, DecimalText(index));
        else
            AddLinkRow(typesetter, index, link, DecimalText(index));
    }
}

void MFavScriptAction::AddMenu(MTypeSet* typesetter) const
{
    typesetter->BeginMenu();
    typesetter->AddMenuItemText(u"Выше", u"ext:script:mu");
    typesetter->AddMenuItemText(u"Ниже", u"ext:script:md");
    typesetter->AddMenuItemText(u"Открыть в фоне", u"ext:script:openbk");
    const CString view = GetView();
    // An empty argument to moveto means the root, so this item is left out there, just as the loop
    // below leaves out the open folder.
    if (!view.IsEmpty())
        typesetter->AddMenuItemText(u"Перейти .Root", u"ext:script:moveto:");
    for (int index = 0; index < m_list.GetCount(); ++index)
    {
        const MFavoriteItem& item = *m_list.GetAt(index);
        if (IsFolder(item) && item.title != view)
            typesetter->AddMenuItem(u"Перейти ." + item.title, u"ext:script:moveto:" + item.title);
    }
    typesetter->AddMenuItems(kFixedMenu);
    typesetter->EndMenu();
}

int MFavScriptAction::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text ? text : u"")};
    for (const VerbRow& verb : kVerbs)
    {
        if (parts.command != verb.name)
            continue;
        // A verb barred in the recent view still counts as handled and returns 1; -1 is for
        // unknown names. A handler may have released this action through a reload, so nothing of
        // it is touched afterwards.
        if (!(verb.notInRecentView && IsRecentView()))
            (this->*verb.run)(parts.argument, notify);
        return 1;
    }
    return -1;
}

void MFavScriptAction::OnLastView(const CString&, IUINotify*)
{
    SetView(kRecentView);
    MSuperScriptAction::MakeReloadUrl(true, false, true);
}

void MFavScriptAction::OnGo(const CString& argument, IUINotify*)
{
    // The view has to be stored before the reload, because BuildPage reads it to choose the rows.
    SetView(argument);
    MSuperScriptAction::MakeReloadUrl(!argument.IsEmpty(), argument.IsEmpty(), true);
}

bool MFavScriptAction::OpenClicked(const CString& argument, CString& openText)
{
    const int bar = argument.Find(u'=');
    // Refuses a text with no "=", with no index before it or with nothing after it. The split is
    // at the first "=", so an address may contain more of them.
    if (bar <= 0 || bar == argument.GetLength() - 1)
        return false;
    // An index that doesn't parse or is out of range marks nothing, but the address is opened all
    // the same.
    MarkOpened(ParseKey(argument.Left(bar).GetString()));
    openText = argument.Mid(bar + 1);
    MCDataURLChangList().ReplaceUrl(openText);
    return true;
}

void MFavScriptAction::OnClickUrl(const CString& argument, IUINotify* notify)
{
    CString openText;
    if (OpenClicked(argument, openText) && notify)
        notify->ExecuteUrl(openText);
}

void MFavScriptAction::OnOpenInBackground(const CString&, IUINotify* notify)
{
    MControl* control = m_page ? m_page->GetFocusControl() : nullptr;
    // The kind check is what makes the cast below valid.
    if (!control || control->GetKind() != MListItemButtonControl::kKind || !notify)
        return;
    const CString command = static_cast<MListItemButtonControl*>(control)->GetUrl();
    if (command.IsEmpty())
        return;
    const CString prefix = u"ext:script:clickurl:";
    CString openText;
    // A command without clickurl, such as a folder's go, runs as if the row were activated. For a
    // link, the prefix is cut off to leave the "7=..." form that OpenClicked expects.
    if (command.Find(u"clickurl") < 0)
        control->Activate(notify);
    else if (OpenClicked(command.Mid(prefix.GetLength()), openText))
        notify->Send<WindowCommand::kOpenInBackgroundWindow>(openText.GetString());
}

void MFavScriptAction::OnDelete(const CString&, IUINotify*)
{
    MFavoriteItem* item = GetFocusedItem();
    if (!item)
        return;
    const int index = GetFocusedKey();
    if (IsFolder(*item))
    {
        if (!Ask(u"Удалить директорию?"))
            return;
        // A copy, because the folder's own entry is removed during the loop while its title is
        // still being compared.
        const CString folder = item->title;
        // Going backwards keeps the indexes still to be visited unchanged, and index stays right
        // until it is reached. A folder at 2 with links at 1 and 4 is removed in the order 4, 2,
        // 1.
        for (int other = m_list.GetCount() - 1; other >= 0; --other)
        {
            if (other == index || m_list.GetAt(other)->folder == folder)
                m_list.RemoveAt(other);
        }
    }
    else
    {
        if (!Ask(u"Удалить закладку?"))
            return;
        m_list.RemoveAt(index);
    }
    Store();
    MSuperScriptAction::MakeReloadUrlKeepView();
}

void MFavScriptAction::OnDeleteAll(const CString&, IUINotify*)
{
    if (CenteredMessageBox(u"Удалить все закладки?", nullptr, kMessageBoxOkCancel) != kMessageBoxAnswerOk)
        return;
    m_list.DeleteAll();
    Store();
    MSuperScriptAction::MakeReloadUrl(false, false, false);
}

void MFavScriptAction::OnMoveTo(const CString& argument, IUINotify*)
{
    MFavoriteItem* item = GetFocusedItem();
    if (!item)
        return;
    if (IsFolder(*item))
        return;
    const CString oldFolder = item->folder;
    // The folder is changed before the search for a link of the same title there, and put back if
    // the user won't replace that one.
    item->folder = argument;
    for (int other = 0; other < m_list.GetCount(); ++other)
    {
        const MFavoriteItem& candidate = *m_list.GetAt(other);
        if (&candidate == item || IsFolder(candidate) || candidate.folder != argument ||
            candidate.title != item->title)
            continue;
        if (Ask(u"Такая закладка уже существует, заменить?"))
            m_list.RemoveAt(other);
        else
            item->folder = oldFolder;
        // Stops at the first match. After RemoveAt neither item nor candidate may be relied on, so
        // the loop must not go round again.
        break;
    }
    Store();
    MSuperScriptAction::MakeReloadUrlKeepView();
}

void MFavScriptAction::OnNewLink(const CString&, IUINotify* notify)
{
    FavoriteEditRequest request;
    // The modes are 0 for a new link, 1 for a changed link, 2 for a new folder and 3 for a changed
    // folder; ApplyEdit reads them the same way.
    request.mode = 0;
    if (notify)
        notify->Send<ShellCommand::kEditFavourite>(&request);
}

void MFavScriptAction::OnNewFolder(const CString&, IUINotify* notify)
{
    FavoriteEditRequest request;
    request.mode = 2;
    if (notify)
        notify->Send<ShellCommand::kEditFavourite>(&request);
}

void MFavScriptAction::OnEdit(const CString&, IUINotify* notify)
{
    const MFavoriteItem* item = GetFocusedItem();
    if (!item || !notify)
        return;
    // The texts point into the list's entry, so the request is good only during this call, while
    // that entry is unchanged.
    const FavoriteEditRequest request{GetFocusedKey(),         item->direct,
                                      IsFolder(*item) ? 3 : 1, item->title.GetString(),
                                      item->url.GetString(),   item->folder.GetString()};
    notify->Send<ShellCommand::kEditFavourite>(&request);
}

// Trades places with the row above or below on the page, not the next index. If 5 and 6 are hidden
// in a folder, rows 7 and 4 are neighbours and swap, and the hidden entries stay put. A neighbour
// with a negative key, such as the top row, ends the move. The focus then goes to the neighbour's
// place, following the moved entry.
void MFavScriptAction::SwapWithNeighbour(bool forward)
{
    const int index = GetFocusedKey();
    if (index < 0 || index >= m_list.GetCount())
        return;
    CString neighbourKey;
    const int region = m_page->FindNextControlCommand(m_page->GetFocusIndex(), neighbourKey, forward);
    const int neighbour = ParseKey(neighbourKey.GetString());
    if (region < 0 || neighbour < 0 || neighbour >= m_list.GetCount())
        return;
    std::swap(*m_list.GetAt(index), *m_list.GetAt(neighbour));
    Store();
    MQZPage* page = m_page;
    MSuperScriptAction::MakeReloadUrlKeepView();
    // This action is released by the rebuild: only the page, which outlives it, is used from here on.
    page->SetFocusIndex(region);
}

void MFavScriptAction::OnMoveUp(const CString&, IUINotify*)
{
    SwapWithNeighbour(false);
}

void MFavScriptAction::OnMoveDown(const CString&, IUINotify*)
{
    SwapWithNeighbour(true);
}

void MFavScriptAction::OnSortByName(const CString&, IUINotify*)
{
    // Reorders the whole list whichever folder is open, and the new order is stored, replacing the
    // one made by hand.
    m_list.SortByName();
    Store();
    MSuperScriptAction::MakeReloadUrlKeepView();
}

void MFavScriptAction::OnSortByNameReverse(const CString&, IUINotify*)
{
    m_list.SortByNameReverse();
    Store();
    MSuperScriptAction::MakeReloadUrlKeepView();
}

void MFavScriptAction::OnSync(const CString&, IUINotify* notify)
{
    if (notify)
        notify->ExecuteUrl(u"ext:sercmd:getFavoInfo");
}

void MFavScriptAction::AskForFile(bool save, IUINotify* notify)
{
    if (!notify)
        return;
    FileChooserRequest request;
    request.save = save ? 1 : 0;
    // The chosen path takes the place of %s, so the answer comes back as the same verb, this time
    // with an argument.
    request.textTemplate = save ? u"ext:script:saveas:%s" : u"ext:script:loadfrom:%s";
    request.path = save ? u"qzfav" : nullptr;
    request.command = 0;
    // Set before the request is sent, as the answer may arrive before Send returns.
    m_pendingChooser = save ? 1 : 0;
    notify->Send<kFileChooserCommand>(&request);
}

bool MFavScriptAction::TakeChosenPath(bool save)
{
    // Each request is good for one answer, and a wrong one uses it up too: if a save is pending
    // and a loadfrom path arrives, nothing is imported and the mark is cleared.
    const bool asked = m_pendingChooser == (save ? 1 : 0);
    m_pendingChooser = -1;
    return asked;
}

void MFavScriptAction::OnSaveAs(const CString& argument, IUINotify* notify)
{
    // Without a path this is the menu's command and opens the chooser; with one it is the
    // chooser's answer.
    if (argument.IsEmpty())
        return AskForFile(true, notify);
    if (!TakeChosenPath(true))
        return;
    Tell(m_list.ExportText(argument) ? u"Экспорт завершен" : u"Невозможно проверить наличие файла");
}

void MFavScriptAction::OnLoadFrom(const CString& argument, IUINotify* notify)
{
    if (argument.IsEmpty())
    {
        if (CenteredMessageBox(u"Это удалит все Ваши закладки,продолжить?", u"", kMessageBoxYesNo) ==
            kMessageBoxAnswerYes)
            AskForFile(false, notify);
        return;
    }
    if (!TakeChosenPath(false))
        return;
    // A failed import is not stored, and the reload below builds the page from the stored list
    // again.
    if (m_list.ImportText(argument))
    {
        Tell(u"Импорт завершен");
        Store();
    }
    else
        Tell(u"Ошибка при импорте,выбирите файл с действительным именем.");
    MSuperScriptAction::MakeReloadUrlKeepView();
}

void MFavScriptAction::OnLoadSystem(const CString&, IUINotify*)
{
    std::vector<FavoriteRecord> records;
    ImportSystemFavorites(records);
    for (const FavoriteRecord& record : records)
    {
        MFavoriteItem item;
        item.title = record.name;
        item.folder = record.folder;
        item.url = record.url;
        m_list.AddCopy(item);
    }
    // One store after the loop covers all the records; with none found, the list is stored and the
    // page reloaded just the same.
    Store();
    MSuperScriptAction::MakeReloadUrlKeepView();
}

std::unique_ptr<MMenuItemList> MFavScriptAction::BuildRowMenu() const
{
    const WCHAR* key = m_page ? m_page->GetFocusCommand() : nullptr;
    if (!key || CString(key) == kRecentRowKey)
        return nullptr;
    auto menu = std::make_unique<MMenuItemList>();
    menu->AddUrlItem(u"Открыть в фоне", u"ext:script:openbk", 0);
    menu->AddUrlItem(u"Выше", u"ext:script:mu", 0);
    menu->AddUrlItem(u"Ниже", u"ext:script:md", 0);
    menu->AddUrlItem(u"Правка", u"ext:script:edit", 0);
    menu->AddUrlItem(u"Удалить", u"ext:script:del", 0);
    return menu;
}

int MFavScriptAction::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command == WindowCommand::kEditContextMenu)
    {
        PageMenuRequest* request = ArgumentOf<WindowCommand::kEditContextMenu>(argument);
        const WCHAR* key = m_page ? m_page->GetFocusCommand() : nullptr;
        if (!request || !key)
            return -1;
        return AnswerMenu(*request, BuildRowMenu(), 0); // the recent row has none
    }
    // The answer to the requests of OnNewLink, OnNewFolder and OnEdit. A zero argument falls
    // through and is reported as not handled.
    if (command == ShellCommand::kFavouriteEdited && argument)
    {
        ApplyEdit(*ArgumentOf<ShellCommand::kFavouriteEdited>(argument));
        return 1;
    }
    return -1;
}

void MFavScriptAction::ApplyEdit(const FavoriteEditRequest& request)
{
    // The edit is made on the list as it is stored now, so the request's index is checked against
    // that one.
    LoadFavorites(m_list);
    MFavoriteItem edited;
    edited.title = request.title ? request.title : u"";
    edited.url = request.url ? request.url : u"";
    edited.folder = request.folder ? request.folder : u"";
    edited.direct = request.direct;
    // Mode 0 with no address makes both sides of the comparison below true, and mode 3 with an
    // address makes both false; being equal is what gets them refused.
    const bool link = request.mode == 0 || request.mode == 1;
    // A link without an address would be stored as a folder, and a folder's address would make it a link.
    if (request.mode < 0 || request.mode > 3 || edited.title.IsEmpty() || link == edited.url.IsEmpty())
        return;
    if (request.mode == 0 || request.mode == 2)
        m_list.AppendCopy(edited);
    else if (!EditStored(request.index, edited))
        return;
    Store();
    MSuperScriptAction::MakeReloadUrlKeepView();
}

bool MFavScriptAction::EditStored(int index, const MFavoriteItem& edited)
{
    if (index < 0 || index >= m_list.GetCount())
        return false;
    MFavoriteItem& item = *m_list.GetAt(index);
    // An edit can't turn a folder into a link or a link into a folder.
    if (IsFolder(item) != edited.url.IsEmpty())
        return false;
    item.folder = edited.folder;
    // RenameFolder needs the entry with its old title still in place, so the title is assigned
    // after it.
    if (IsFolder(item))
        m_list.RenameFolder(edited.title, item);
    else
        item.url = edited.url;
    item.title = edited.title;
    return true;
}

void MFavScriptAction::MarkOpened(int index)
{
    if (index < 0 || index >= m_list.GetCount())
        return;
    MFavoriteItem& opened = *m_list.GetAt(index);
    // Ids rank entries by when they were last opened, the highest being the latest: with ids 0, 3
    // and 5, opening the first makes it 6.
    const int max = m_list.MaxId();
    // The latest entry opened again needs no new id and no store. A maximum of 0 means nothing has
    // been opened yet, so an id of 0 must not pass for the latest.
    if (max != 0 && opened.id == max)
        return;
    opened.id = max + 1;
    if (opened.id >= kRenumberId)
        Renumber();
    Store();
}

void MFavScriptAction::Renumber()
{
    std::vector<MFavoriteItem*> ranked;
    for (int index = 0; index < m_list.GetCount(); ++index)
        ranked.push_back(m_list.GetAt(index));
    // Sorts pointers, so the list keeps its own order. They stay valid because nothing is added or
    // removed before the ids are written.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto* a, const auto* b) { return a->id > b->id; });
    int next = kRecentRows;
    // Ids 2147483646, 40, 7 and 0 become 5, 4, 3 and 0. From the sixth opened entry on the id is 0
    // as well, which drops it from the recent links.
    for (MFavoriteItem* item : ranked)
        item->id = next > 0 && item->id >= 1 ? next-- : 0;
}
