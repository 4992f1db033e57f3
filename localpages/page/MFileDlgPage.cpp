/*
 * Lists a folder and lets the user manage its files, pick one, or name one to save. The session's
 * "type" selects the mode, and its "path" is the folder, also kept in the database. Each row
 * carries its full path as focus command, and DoUrl applies the verb it receives to the focused
 * path; a trailing backslash marks a folder throughout. Entering a folder stores the path and
 * reloads, so BuildPage lists it afresh. In the two chooser modes a choice ends in Answer, which
 * goes back and sends the path to the asker.
 */
#include "localpages/page/MFileDlgPage.h"

#include "localpages/kit/MDlgTitleBar.h"
#include "localpages/kit/MListItemButtonControl.h"

#include "base/url/ExtUrlParts.h"
#include "base/stream/FileUtil.h"
#include "base/store/MDataBase.h"
#include "base/stream/MFileFinder.h"
#include "base/url/UrlUtil.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/IUINotify.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MMenuItemList.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "device/PhoneHandOff.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "ui/bar/MInputBarWin.h"
#include "ui/bar/MWindowZone.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kFolderKey = u"FDP";
constexpr int kFileImage = 3;
constexpr int kSavedPageImage = 4;
constexpr int kFolderImage = 5;

constexpr MBtnRow kChooserButtons[] = {
    {u"ОК", u"ext:script:ok", -1, 6, 2},
    {u"Назад", nullptr, WindowCommand::kBack, 7, 2},
    {},
};

constexpr MBtnRow kManagerButtons[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, 11, 2},
    {u"Назад", nullptr, WindowCommand::kBack, 7, 2},
    {},
};

constexpr MMenuRow kManagerMenu[] = {
    {u"Открыть", u"ext:script:ok", 0},
    {u"Переименовать", u"ext:script:rename", 0},
    {u"Удалить", u"ext:script:delete", 0},
    {u"Закрыть", u"ext:script:close", 0},
    {},
};

// A listed entry: its focus command is its full path.
class FileRow : public MListItemButtonControl
{
public:
    explicit FileRow(const CString& key) : m_key(key) {}
    const WCHAR* GetCommand() const override { return m_key; }

private:
    CString m_key;
};

// "%s" stands for the text, taken literally (a path may hold "%").
CString Substitute(const CString& pattern, const CString& text)
{
    CString out = pattern;
    out.Replace(u"%s", text);
    return out;
}

} // namespace

MFileDlgPage::MFileDlgPage(const FileChooserRequest* request)
{
    // Without a request no "type" is set here, and GetMode takes a missing type for the manager.
    if (!request)
        return;
    MPageSession& session = *GetSession();
    const CString path(request->path ? request->path : u"");
    session.SetValue(u"path", path);
    session.SetIntValue(u"id", request->id);
    // -1 means no command; it is not stored, and Answer falls back to the same -1.
    if (request->command != -1)
        session.SetIntValue(u"cmdID", request->command);
    if (request->textTemplate)
        session.SetValue(u"extCMD", CString(request->textTemplate));
    session.SetValue(u"type", request->save ? CString(u"save") : CString(u"sel"));
    // The suggested name comes from the asker (a page's field among them): one leaf name, kept in the folder.
    const CString name = FileNamePartOf(path);
    // An empty name stays empty instead of being turned into a leaf name; "C:\\docs\\a.txt"
    // suggests "a.txt".
    if (request->save)
        session.SetValue(u"name", name.IsEmpty() ? name : MakeLeafFileName(name));
    if (request->option > 0)
        session.SetIntValue(u"size", request->option);
    m_control = request->control;
}

int MFileDlgPage::GetMode()
{
    const CString& type = GetSession()->GetValueOrEmpty(u"type");
    if (type == u"save")
        return kSaveMode;
    return type == u"sel" ? kSelectMode : kManagerMode;
}

// The session's path counts only when it ends with a backslash. With "C:\\docs\\a.txt" the folder
// last stored in the database is taken instead; if none is stored, the session's text is returned
// as it is.
void MFileDlgPage::GetPath(CString& out)
{
    out = GetSession()->GetValueOrEmpty(u"path");
    if (!out.IsEmpty() && EndsWithBackslash(out))
        return;
    CString stored;
    if (MDataBase::GetInstance()->ReadString(kFolderKey, stored))
        out = stored;
}

// The session serves the coming rebuild, the database a later opening of the page.
void MFileDlgPage::SetPath(const CString& path)
{
    GetSession()->SetValue(u"path", path);
    MDataBase::GetInstance()->WriteString(kFolderKey, path);
}

// "C:\\docs\\old\\" gives the parent "C:\\docs\\" and the name "old". False for a folder without a
// parent, such as a root.
bool MFileDlgPage::SplitFolder(const CString& folder, CString& parent, CString& name)
{
    if (!GetParentDirectory(parent, folder))
        return false;
    name = folder.Mid(parent.GetLength());
    name.TrimRight(u'\\');
    return true;
}

void MFileDlgPage::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = typesetter->GetPage();
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    page->GetRequest().url = u"ext:page:fileman";
    typesetter->SetTitle(u"Файл-менеджер");
    CString folder;
    GetPath(folder);
    // Cleared at each build and set in save mode alone, so the other methods can take a non-null
    // bar as a sign of that mode.
    m_nameBar = nullptr;
    if (GetMode() == kSaveMode)
    {
        auto bar = zentlib::MakeRef<MInputBarWin>(nullptr, -1);
        bar->SetDockSide(MWindowView::kDockTop);
        // DoUrl stores the typed name in the session before it changes the folder, so the new bar
        // shows it again.
        bar->SetText(GetSession()->GetValueOrEmpty(u"name"));
        m_nameBar = bar.Get();
        typesetter->AddPageZone(zentlib::MakeRef<MWindowZone>(bar.Get()));
    }
    auto title = zentlib::MakeRef<MDlgTitleBar>(folder, false);
    title->SetColors(0x9F9F9F, 0x000000);
    typesetter->AddPageZone(std::move(title));
    AddRows(typesetter, folder);
    if (GetMode() == kManagerMode)
    {
        typesetter->BeginMenu();
        typesetter->AddMenuItems(kManagerMenu);
        typesetter->EndMenu();
        typesetter->AddButtonRows(kManagerButtons, true);
    }
    else
        typesetter->AddButtonRows(kChooserButtons, true);
}

void MFileDlgPage::AddRows(MTypeSet* typesetter, const CString& folder)
{
    IImageObject* icons[3] = {};
    const int ids[3] = {kFileImage, kSavedPageImage, kFolderImage};
    for (int index = 0; index < 3; ++index)
    {
        std::unique_ptr<IImageObject> image =
            CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(ids[index]), 100);
        // The plain pointer is taken before the image moves to the typesetter, which owns it from
        // then on. An image that could not be made leaves a null icon for its rows.
        icons[index] = image.get();
        if (image)
            typesetter->AddResource(std::move(image));
    }
    auto addRow = [&](const CString& title, const WCHAR* command, const CString& key, IImageObject* icon)
    {
        auto row = std::make_unique<FileRow>(key);
        row->Init(title, command, typesetter->GetCurrentFont(), icon, nullptr);
        typesetter->AddControl(std::move(row));
    };
    const CString& filter = GetSession()->GetValueOrEmpty(u"filter");
    int size = 0;
    GetSession()->GetIntValue(u"size", size);
    std::vector<FileItem> entries;
    // A missing size stays 0. Negative values are raised to 0, as the cast would turn -1 into
    // 4294967295.
    ListDirectoryEntries(folder, entries, static_cast<DWORD>(std::max(size, 0)));
    // Rebuilt with each listing, so IsLink knows the entries of the folder on show and no others.
    m_links.clear();
    CString parent;
    // The row ".." holds the parent's real path as its key; a folder without a parent has no such
    // row.
    if (GetParentDirectory(parent, folder))
        addRow(u"..", u"ext:script:dir0", parent, icons[2]);
    for (const FileItem& entry : entries)
        if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            m_links.push_back(FileItem::GetFullPath(entry));
    // Folders go in first and are not filtered; a second pass adds the files.
    for (const FileItem& entry : entries)
        if (!entry.isFile)
            addRow(entry.name, u"ext:script:dir1", FileItem::GetFullPath(entry), icons[2]);
    for (const FileItem& entry : entries)
    {
        // With the filter "qzd" a file "a.txt" is left out; an empty filter lets every file
        // through.
        const CString extension = FileExtensionOf(entry.name);
        if (!entry.isFile || (!filter.IsEmpty() && extension != filter))
            continue;
        addRow(entry.name, u"ext:script:file", FileItem::GetFullPath(entry),
               extension == u"qzd" ? icons[1] : icons[0]);
    }
}

int MFileDlgPage::DoUrl(LPCWSTR text, IUINotify*)
{
    MQZPage* page = GetPage();
    const WCHAR* focused = page ? page->GetFocusCommand() : nullptr;
    // With no focused row there is nothing to act on, yet the text still counts as handled.
    if (!focused)
        return 1;
    // Copied, because the pointer comes from a row and the actions below can rebuild the rows.
    const CString key(focused);
    const ExtUrlParts parts{CString(text)};
    const CString& verb = parts.command;
    const int mode = GetMode();
    if (verb == u"dir1" || verb == u"dir0")
    {
        // The reload replaces the bar, so the typed name is put into the session first.
        if (m_nameBar)
            GetSession()->SetValue(u"name", m_nameBar->GetText());
        EnterFolder(key, verb == u"dir1");
    }
    else if (verb == u"rename" && mode == kManagerMode)
        parts.argument.IsEmpty() ? AskRename(key) : Rename(key, parts.argument);
    else if (verb == u"delete" && mode == kManagerMode)
        Delete(key);
    else if (verb == u"close" && GetNotify())
        GetNotify()->SendCommand(WindowCommand::kBack, 0);
    else if ((verb == u"ok" || verb == u"file") && mode == kManagerMode)
        EndsWithBackslash(key) ? EnterFolder(key, true) : Open(key);
    else if (verb == u"file" && mode == kSaveMode)
    {
        // A yes just puts the file's name into the bar; the answer is sent when OK follows.
        if (CenteredMessageBox(u"Такая директория уже есть, продолжить?", nullptr, kMessageBoxYesNo) ==
            kMessageBoxAnswerYes)
            SetName(FileNamePartOf(key));
    }
    else if (verb == u"ok" && mode == kSaveMode)
        AnswerSave();
    else if (verb == u"ok" || verb == u"file")
        Answer(key);
    return 1;
}

int MFileDlgPage::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    // The name bar's submit is the chooser's OK: taken here before the bar would open the name as an address.
    if (command == EditBoxCommand::kSubmitted && m_nameBar)
    {
        AnswerSave();
        return 1;
    }
    PageMenuRequest* request = ArgumentOf<WindowCommand::kEditContextMenu>(argument);
    if (command != WindowCommand::kEditContextMenu || !request)
        return -1;
    if (GetMode() != kManagerMode)
        return 0;
    // The menu may be null here: on the parent row, or with no row focused.
    return AnswerMenu(*request, BuildRowMenu(), -1);
}

// The items send the same verbs as the page's own menu, so DoUrl carries them out on the focused
// row.
std::unique_ptr<MMenuItemList> MFileDlgPage::BuildRowMenu()
{
    MQZPage* page = GetPage();
    const WCHAR* key = page ? page->GetFocusCommand() : nullptr;
    if (GetMode() != kManagerMode || !key || IsParentRow(key))
        return nullptr;
    auto menu = std::make_unique<MMenuItemList>();
    menu->AddUrlItem(u"Открыть", u"ext:script:ok", 0);
    menu->AddUrlItem(u"Переименовать", u"ext:script:rename", 0);
    menu->AddUrlItem(u"Удалить", u"ext:script:delete", 0);
    return menu;
}

void MFileDlgPage::EnterFolder(const CString& key, bool down)
{
    // Stored before the reload, which reads the folder back through GetPath. The key is a full
    // path both ways; the direction matters only to Reload.
    SetPath(key);
    Reload(down, !down, true);
}

void MFileDlgPage::AskRename(const CString& key)
{
    CString name;
    CString parent;
    // A folder's name has to be cut out before its final backslash, a file's is simply the last
    // part. When neither can be had, no rename page opens.
    if (EndsWithBackslash(key) ? !SplitFolder(key, parent, name) : !GetFileNamePart(name, key))
        return;
    CString text(u"ext:page:renamepage:");
    AppendUrlParam(text, u"org", name, true);
    ExecuteUrl(text);
}

void MFileDlgPage::Rename(const CString& key, const CString& name)
{
    // The parent row would rename the folder above the one on show; links are left as they are.
    if (IsParentRow(key) || IsLink(key))
        return;
    const bool folder = EndsWithBackslash(key);
    // Checked before the name is joined to a folder: a name such as "..\\b" would move the entry
    // elsewhere.
    if (!IsLeafFileName(name))
    {
        CenteredMessageBox(kBadNameText, nullptr, kMessageBoxOk);
        return;
    }
    CString parent;
    CString own;
    if (folder && SplitFolder(key, parent, own))
    {
        // Both paths go without the final backslash: "C:\\docs\\old\\" and "new" rename
        // "C:\\docs\\old" to "C:\\docs\\new".
        if (RenameFile(parent + own, parent + name))
            ReloadPage(-1, true);
        return;
    }
    // Reached by a folder that has no parent, or by a file that has gone since the listing.
    if (folder || !FileExists(key))
        return;
    if (RenameFile(key, DirectoryPartOf(key) + name))
        ReloadPage(-1, true);
    else
        CenteredMessageBox(kBadNameText, nullptr, kMessageBoxOk);
}

void MFileDlgPage::Delete(const CString& key)
{
    if (IsParentRow(key))
        return;
    const bool folder = EndsWithBackslash(key);
    const CString question = Substitute(folder ? CString(u"Удалить %s ?") : CString(u"Удалить %s?"), key);
    if (CenteredMessageBox(question, u"Сведения", kMessageBoxYesNo) == kMessageBoxAnswerYes)
    {
        // A link goes itself, never what it leads to.
        CString linkPath = key;
        // A link to a folder is listed with a final backslash, which is cut off so that the link
        // can be deleted like a file.
        linkPath.TrimRight(u'\\');
        // The link test comes first: such a link also looks like a folder, and would otherwise go
        // to DeleteDirectoryTree.
        const bool deleted = IsLink(key) ? DeleteFilePath(linkPath)
                             : folder    ? DeleteDirectoryTree(key)
                                         : DeleteFilePath(key);
        if (!deleted)
            CenteredMessageBox((folder ? CString(u"Удалить директорию") : CString(u"Удалить Файлы")) + key +
                                   u"Не удалено!",
                               nullptr, kMessageBoxOk);
    }
    // Runs after a failure too, since a tree may have been deleted in part.
    ReloadPage(-1, true);
}

void MFileDlgPage::Open(const CString& key)
{
    IUINotify* notify = GetNotify();
    // Any result but -1 means that the window took the file, and the phone's opener is not asked.
    if (notify && notify->ExecuteUrl(u"ext:file:open:" + key) != -1)
        return;
    // Handed to the phone's opener only after a yes: it opens viewer types alone and runs nothing.
    if (CenteredMessageBox(Substitute(u"Открыть %s?", key), u"Сведения", kMessageBoxYesNo) ==
        kMessageBoxAnswerYes)
        OpenWithShell(key, true);
}

// The session's copy outlives a rebuild, while the bar's text is what AnswerSave reads; both are
// set to keep them equal.
void MFileDlgPage::SetName(const CString& name)
{
    GetSession()->SetValue(u"name", name);
    if (m_nameBar)
        m_nameBar->SetText(name);
}

void MFileDlgPage::AnswerSave()
{
    // What stands in the bar wins over the session, which may still hold an older name.
    const CString name = m_nameBar ? m_nameBar->GetText() : GetSession()->GetValueOrEmpty(u"name");
    // NOTE: the typed name reaches a path and the asker's command text: a separator or ".." would leave the
    // folder, and ">>" would chain commands. An empty name answers the folder itself.
    if (!name.IsEmpty() && !IsLeafFileName(name))
    {
        CenteredMessageBox(kBadNameText, nullptr, kMessageBoxOk);
        return;
    }
    CString folder;
    GetPath(folder);
    // The folder brings its own backslash: "C:\\docs\\" and "a.txt" give "C:\\docs\\a.txt".
    Answer(folder + name);
}

void MFileDlgPage::Answer(const CString& path)
{
    MPageSession& session = *GetSession();
    // The values set here, -1 and 0, stand for an absent "cmdID" and "id".
    int command = -1;
    session.GetIntValue(u"cmdID", command);
    int id = 0;
    session.GetIntValue(u"id", id);
    const CString* pattern = session.Find(u"extCMD");
    FileChooserAnswer answer;
    answer.command = command;
    // Null when the asker gave no pattern, which differs from an empty one.
    answer.textTemplate = pattern ? pattern->GetString() : nullptr;
    answer.control = m_control;
    answer.id = id;
    answer.path = path;
    IUINotify* notify = GetNotify();
    if (!notify)
        return;
    notify->SendCommand(WindowCommand::kBack, 0);
    notify->Send<kFileChooserAnswerCommand>(&answer);
}

bool MFileDlgPage::IsLink(const CString& key) const
{
    // Compares whole paths, a folder's backslash included, so the key must come straight from a
    // row.
    return std::find(m_links.begin(), m_links.end(), key) != m_links.end();
}

// Lets callers keep rename and delete away from "..", whose key is the path of a real folder. In a
// folder without a parent no key matches.
bool MFileDlgPage::IsParentRow(const CString& key)
{
    CString folder;
    GetPath(folder);
    CString parent;
    return GetParentDirectory(parent, folder) && parent == key;
}
