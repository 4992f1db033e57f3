/*
 * Lists one folder as rows and decides whether a chosen row or typed name ends the dialog. The
 * constructor sets the current path, Start splits it into folder and name and lists the folder,
 * and Accept then either navigates, refuses or sets the result. The current path and last folder
 * are function statics shared by all choosers in the process, so two choosers in use at once would
 * move each other's folder. The rows are for display, while the entries behind them serve the size
 * and name lookups.
 */
#include "shell/dialogs/MFileChooserModel.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MFileFinder.h"
#include "contracts/CenteredMessageBox.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kInfoCaption = u"Сведения";
constexpr const WCHAR* kForbiddenNameCharacters = u"\\/:*?\"<>|";

// The folder being browsed, and the folder of the last path chosen or given.
CString& CurrentPath()
{
    static CString path;
    return path;
}

CString& LastFolder()
{
    static CString folder;
    return folder;
}

bool Confirmed(const WCHAR* question, const WCHAR* caption)
{
    return CenteredMessageBox(question, caption, kMessageBoxOkCancel) == kMessageBoxAnswerOk;
}

bool AskOverwrite()
{
    return Confirmed(u"Такая директория уже есть, продолжить?", nullptr);
}

} // namespace

MFileChooserModel::MFileChooserModel(Mode mode, const CString& path, int sizeWarning)
    : m_mode(mode), m_sizeWarning(sizeWarning > 0 ? sizeWarning : -1)
{
    CString folder;
    // A bare name is put behind the last folder, which is empty until some chooser sets it. Start
    // later splits the joined text again.
    if (!GetDirectoryPart(folder, path))
        CurrentPath() = LastFolder() + path;
    else
    {
        CurrentPath() = path;
        // NOTE: only the folder is kept: a file name in it would end up in front of the next bare name.
        LastFolder() = folder;
    }
}

CString MFileChooserModel::Start()
{
    CString name;
    CString& current = CurrentPath();
    // In save mode the path is always split, and the name is taken before the current path is cut
    // to its folder. In open mode a path ending with a backslash is already a folder and stays
    // whole.
    if (m_mode == Mode::Save || !EndsWithBackslash(current))
    {
        if (m_mode == Mode::Save)
            name = FileNamePartOf(current);
        current = DirectoryPartOf(current);
    }
    if (current.IsEmpty())
        current = u"\\";
    ListFolder(current);
    return name;
}

void MFileChooserModel::ListFolder(const CString& folder)
{
    CString& current = CurrentPath();
    current = folder;
    if (!EndsWithBackslash(current))
        current += u'\\';
    m_rows.clear();
    m_entries.clear();
    CString parent;
    // The root gets no ".." row.
    if (current != u"\\" && GetParentDirectory(parent, current))
        m_rows.push_back(Row{u"..", parent, CString(), 0});
    std::vector<FileItem> listed;
    ListDirectoryEntries(current, listed, 0);
    // dot files are the host's hidden ones
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(m_entries),
                 [](const FileItem& entry) { return !entry.name.IsEmpty() && entry.name[0] != u'.'; });
    // Two passes over the same entries put folders before files, each group in listing order. Only
    // files advance the image number, so the first file has image 1.
    for (const FileItem& entry : m_entries)
        if (!entry.isFile)
            m_rows.push_back(Row{entry.name, FileItem::GetFullPath(entry), CString(), 0});
    int image = 0;
    for (const FileItem& entry : m_entries)
        if (entry.isFile)
            m_rows.push_back(Row{entry.name, FileItem::GetFullPath(entry), FormatSize(entry.size), ++image});
}

const CString& MFileChooserModel::GetCurrentPath() const
{
    return CurrentPath();
}

bool MFileChooserModel::Accept(int row, Focus focus, CString& nameText)
{
    if (!TryAccept(row, focus, nameText))
        return false;
    // The question comes last, so it is asked only once a file is accepted. A file of exactly
    // 307200 bytes passes without it; declining empties the result so that no refused path
    // remains.
    if (m_mode == Mode::Open && m_sizeWarning > 0 &&
        FileSizeOf(FileNamePartOf(m_result)) > kLargeUploadBytes &&
        !Confirmed(u"Файл больше 300k, продолжить?", kInfoCaption))
    {
        m_result.Empty();
        return false;
    }
    return true;
}

// Const, yet it changes the last folder for the whole process; GetResult reads the path without
// that effect.
void MFileChooserModel::GetResultPath(CString& out) const
{
    out = m_result;
    LastFolder() = DirectoryPartOf(m_result);
}

bool MFileChooserModel::TryAccept(int row, Focus focus, CString& nameText)
{
    const bool selected = row >= 0 && row < static_cast<int>(m_rows.size());
    // Copies, because ListFolder clears the rows they come from.
    const CString path = selected ? m_rows[static_cast<size_t>(row)].path : CString();
    const CString name = selected ? m_rows[static_cast<size_t>(row)].name : CString();
    // In save mode the typed name counts unless the list has the focus and a row is selected. With
    // no focus at all nothing is accepted.
    if (m_mode == Mode::Save && (focus != Focus::List || name.IsEmpty()))
        return focus != Focus::None && AcceptTypedName(nameText);
    if (path.IsEmpty())
        return false;
    // The trailing backslash marks a folder. Opening it answers false, which keeps the dialog
    // open.
    if (EndsWithBackslash(path))
    {
        ListFolder(path);
        return false;
    }
    if (m_mode == Mode::Save)
    {
        // Set before the question, so the name stays in the edit even when the user declines.
        nameText = name;
        if (!AskOverwrite())
            return false;
    }
    m_result = path;
    return true;
}

bool MFileChooserModel::AcceptTypedName(CString& nameText)
{
    // The check trims this copy; the caller's text keeps its blanks while the result gets the
    // trimmed name.
    CString name = nameText;
    if (!CheckName(name))
        return false;
    CString& current = CurrentPath();
    if (!EndsWithBackslash(current))
        current += u'\\';
    if (NameExists(name) && !AskOverwrite())
        return false;
    m_result = current + name;
    return true;
}

bool MFileChooserModel::CheckName(CString& name)
{
    // Trimming comes first, so a name of blanks only is refused as empty.
    name.Trim();
    if (name.IsEmpty() || name == u"." || name == u"..")
    {
        CenteredMessageBox(u"Имя не может быть пустым!!", kInfoCaption, kMessageBoxOk);
        return false;
    }
    if (name.FindOneOf(kForbiddenNameCharacters) >= 0)
    {
        CenteredMessageBox(u"Имя не может содержать символы \\/:*?\"<>| !", nullptr, kMessageBoxOk);
        return false;
    }
    return true;
}

// The file system is asked first, then the listed entries without regard to case, so "A.TXT" also
// meets a listed "a.txt".
bool MFileChooserModel::NameExists(const CString& name) const
{
    // NOTE: hidden entries are not listed, yet saving over one must be asked about too
    if (GetFileAttributesW(CurrentPath() + name) != INVALID_FILE_ATTRIBUTES)
        return true;
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&name](const FileItem& entry) { return entry.name.CompareNoCase(name) == 0; });
}

DWORD MFileChooserModel::FileSizeOf(const CString& name) const
{
    for (const FileItem& entry : m_entries)
        if (entry.isFile && entry.name.CompareNoCase(name) == 0)
            return entry.size;
    // An unlisted name counts as 0 bytes and so never raises the size question.
    return 0;
}

CString MFileChooserModel::FormatSize(DWORD size)
{
    CString text;
    // 1024 is still shown in bytes, 1536 gives 1.5 k, and 2048000 gives 2048000 / 1024000 = 2.0 m.
    if (size <= 1024)
        text.Format(u"%5d b", static_cast<int>(size));
    else if (size < 1048576)
        text.Format(u"%4.1f k", size / 1024.0);
    else
        text.Format(u"%4.1f m", size / 1024000.0);
    return text;
}
