/*
 * File and path helpers: reading and writing whole files, deleting and creating files and folders,
 * splitting paths, and building file names. Failures come back as null, false or -1. The splitting
 * functions work on the text alone, cutting at "\", and do not look at the disk. WriteFileData
 * overwrites a file in place, while ReplaceFileData writes a neighbour file and moves it over the
 * target. MakeLeafFileName reduces a suggested name to a single cleaned component, and
 * MakeUniqueFileName finds a free variant of a path.
 */
#include "base/stream/FileUtil.h"

#include "base/text/CharClasses.h"
#include "platform/fs/FileSystem.h"

#include <atomic>
#include <new>
#include <string_view>

namespace
{

bool IsFolderAttributes(DWORD attributes)
{
    // The invalid value has all bits set, so the directory bit alone would make a missing path
    // look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder part of a search pattern or path, with its "\" (empty when there is none).
CString FolderOf(const CString& path)
{
    const int cut = path.ReverseFind(u'\\');
    return cut < 0 ? CString() : path.Left(cut + 1);
}

bool IsDotName(const WCHAR* name)
{
    const CString text(name);
    return text == u"." || text == u"..";
}

// Both slashes are absent here because MakeLeafFileName has already cut the name at the last of
// them.
bool IsReservedInName(char32_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"' ||
           ch == u'<' || ch == u'>' || ch == u'|';
}

// Creates a file of a name beside the path that no one else has, exclusively (another process saving the same
// file, or a file a crash left behind, takes its own name).
HANDLE CreateFileBeside(const CString& path, CString& name)
{
    constexpr int kAttempts = 100;
    // Shared by all threads, so each attempt in this process gets its own number. Starting from
    // the tick count makes a clash with names from earlier runs less likely.
    static std::atomic<DWORD> counter{GetTickCount()};
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // For "a.txt" this gives a name such as "a.txt.~0012ab34", in the same folder as the
        // target.
        name.Format(u"%s.~%08x", path.GetString(), counter.fetch_add(1) + 1);
        HANDLE file =
            CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already in use is worth another attempt. Other errors, such as a missing
        // folder, would repeat, so the invalid handle is returned at once.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Null covers an empty file as well as a failure, and length is then 0. Otherwise length is the
// number of bytes read, and one zero byte follows them that is not counted.
std::unique_ptr<unsigned char[]> ReadFileData(const CString& path, int& length)
{
    length = 0;
    CFile file;
    if (!OpenFileForRead(file, path))
        return nullptr;
    const ULONGLONG size = file.GetLength();
    if (size == 0 || size == CFile::kFailed || size > static_cast<ULONGLONG>(kMaxWholeFileBytes))
        return nullptr;
    const int count = static_cast<int>(size);
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[static_cast<size_t>(count) + 1]);
    if (!bytes)
        return nullptr;
    int done = 0;
    // A read may deliver less than was asked for, so it goes on until everything is there or
    // nothing more comes.
    while (done < count)
    {
        const UINT read = file.Read(bytes.get() + done, static_cast<UINT>(count - done));
        if (read == 0)
            break;
        done += static_cast<int>(read);
    }
    if (done == 0)
        return nullptr;
    bytes[static_cast<size_t>(done)] = 0; // the file may have shrunk while it was read
    length = done;
    return bytes;
}

bool WriteFileData(const CString& path, const void* bytes, int length)
{
    CFile file;
    // The length is tested first, because opening for write already empties an existing file.
    if (length < 0 || !OpenFileForWrite(file, path))
        return false;
    return length == 0 || file.Write(bytes, static_cast<UINT>(length));
}

// The target keeps its old content until the new bytes are complete, so a failed write does not
// damage it. The neighbour file is in the target's folder, which makes the final move a rename and
// not a copy.
bool ReplaceFileData(const CString& path, const void* bytes, int length)
{
    CString name;
    HANDLE file = length < 0 ? INVALID_HANDLE_VALUE : CreateFileBeside(path, name);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Flushed before the move, so that the target's name is not given to data still waiting to be
    // written.
    const bool whole =
        (length == 0 || (WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) &&
                         written == static_cast<DWORD>(length))) &&
        FlushFileBuffers(file);
    // The file was opened without sharing, so it must be closed before it can be moved.
    CloseHandle(file);
    if (whole && MoveFileExW(name, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Reached when the write or the move failed; removes the neighbour file so that none is left
    // behind.
    DeleteFileW(name);
    return false;
}

bool OpenFileForRead(CFile& file, const CString& path)
{
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary);
}

// Creates the file or empties an existing one; while it is open, others may read it but not write
// to it.
bool OpenFileForWrite(CFile& file, const CString& path)
{
    return file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary);
}

// A size above 2147483647 does not fit the result and gives -1, the same answer as a file that
// cannot be opened.
int GetFileSize(const CString& path)
{
    CFile file;
    if (!OpenFileForRead(file, path))
        return -1;
    const ULONGLONG size = file.GetLength();
    return size > 0x7FFFFFFF ? -1 : static_cast<int>(size);
}

// True for folders as well as files.
bool FileExists(const CString& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const CString& path)
{
    return GetFileAttributesW(path) == FILE_ATTRIBUTE_DIRECTORY;
}

bool RemoveFile(const CString& path)
{
    return DeleteFileW(path);
}

bool DeleteFilePath(const CString& path)
{
    return RemoveFile(path);
}

// Fails when newPath already exists; ReplaceFileData is the one that overwrites.
bool RenameFile(const CString& oldPath, const CString& newPath)
{
    return MoveFileW(oldPath, newPath);
}

// Works only on an empty folder; DeleteDirectoryTree also removes the contents.
bool RemoveDir(const CString& path)
{
    return RemoveDirectoryW(path);
}

// A negative count sets no limit and 0 deletes nothing. Folders are passed over, and a file that
// cannot be deleted does not use up the count.
int DeleteFilesByPattern(const CString& pattern, int count)
{
    const CString folder = FolderOf(pattern);
    WIN32_FIND_DATAW data;
    HANDLE search = count == 0 ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int deleted = 0;
    do
    {
        if (IsDotName(data.cFileName))
            break;
        // The search reports bare names, so the pattern's folder has to be put in front.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && DeleteFileW(folder + data.cFileName))
            deleted++;
    } while ((count < 0 || deleted < count) && FindNextFileW(search, &data));
    FindClose(search);
    return deleted;
}

// Works depth first and stops at the first entry it cannot delete. A false answer can therefore
// leave the tree partly removed.
bool DeleteDirectoryTree(const CString& directory)
{
    CString folder = directory;
    folder.TrimRight(u'\\');
    if (folder.IsEmpty())
        return false; // never the whole phone
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(folder + u"\\*.*", &data);
    bool ok = true;
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            // In a do-while loop, continue goes to the condition, so the search still moves on to
            // the next entry.
            if (IsDotName(data.cFileName))
                continue;
            const CString path = folder + u"\\" + data.cFileName;
            // A link goes, never what it leads to, even when that is a folder.
            const bool subfolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                   !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            ok = subfolder ? DeleteDirectoryTree(path) : DeleteFileW(path) != 0;
        } while (ok && FindNextFileW(search, &data));
        // Closed before the folder is removed, because an open search keeps the folder in use.
        FindClose(search);
    }
    return ok && RemoveDirectoryW(folder);
}

// Makes only the last level, so the parent must exist; CreateDirectoryPath makes the levels in
// between too. An existing folder counts as success, but a file of that name does not.
bool CreateDirNoTrailingSlash(const CString& path)
{
    CString folder = path;
    folder.TrimRight(u'\\');
    if (CreateDirectoryW(folder, nullptr))
        return true;
    return IsFolderAttributes(GetFileAttributesW(folder.IsEmpty() ? CString(u"\\") : folder));
}

bool CreateDirectoryPath(const CString& path)
{
    if (IsFolderAttributes(GetFileAttributesW(path)))
        return true;
    // Starts at 1 so that a leading "\" is not taken as a step. For "\a\b\c" the loop makes "\a"
    // and "\a\b", and the path itself follows below.
    for (int cut = path.Find(u'\\', 1); cut > 0; cut = path.Find(u'\\', cut + 1))
    {
        const CString step = path.Left(cut);
        // A failure is ignored here because a level that already exists fails too; the attribute
        // check at the end decides. Existing folders keep their attributes.
        if (CreateDirectoryW(step, nullptr))
            SetFileAttributesW(step, FILE_ATTRIBUTE_NORMAL);
    }
    if (CreateDirectoryW(path, nullptr))
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return IsFolderAttributes(GetFileAttributesW(path));
}

bool GetDirectoryPart(CString& out, const CString& path)
{
    out = FolderOf(path);
    return !out.IsEmpty();
}

CString DirectoryPartOf(const CString& path)
{
    return FolderOf(path);
}

bool GetFileNamePart(CString& out, const CString& path)
{
    if (EndsWithBackslash(path))
    {
        out.Empty();
        return false;
    }
    // Without a "\" the search gives -1, so the copy starts at 0 and takes the whole text.
    out = path.Mid(path.ReverseFind(u'\\') + 1);
    return true;
}

CString FileNamePartOf(const CString& path)
{
    CString name;
    GetFileNamePart(name, path);
    return name;
}

bool GetFileExtension(CString& out, const CString& path)
{
    const int dot = path.ReverseFind(u'.');
    // A dot in first place starts a name and not an extension, so ".profile" has none. "name."
    // does count, with an empty extension.
    if (dot <= 0)
    {
        out.Empty();
        return false;
    }
    out = path.Mid(dot + 1);
    return true;
}

CString FileExtensionOf(const CString& path)
{
    CString extension;
    GetFileExtension(extension, path);
    return extension;
}

// "\a\b\" and "\a\b" both give "\a\". The root "\" has no parent: the answer is false and out
// stays as it was.
bool GetParentDirectory(CString& out, const CString& directory)
{
    CString inner = directory;
    if (EndsWithBackslash(inner))
        inner = inner.Left(inner.GetLength() - 1);
    const int cut = inner.ReverseFind(u'\\');
    if (cut < 0)
        return false;
    out = inner.Left(cut + 1);
    return true;
}

bool EndsWithBackslash(const CString& path)
{
    return !path.IsEmpty() && path[path.GetLength() - 1] == u'\\';
}

bool IsImageFileName(const CString& path)
{
    CString extension = FileExtensionOf(path);
    // Lowers a copy, so "A.JPG" matches while the caller's path is unchanged.
    extension.MakeLower();
    return extension == u"jpg" || extension == u"png" || extension == u"gif" || extension == u"bmp";
}

int RemoveChar(CString& text, WCHAR ch)
{
    return text.Remove(ch);
}

// Changes the name in place: "a:b?.txt" becomes "ab.txt". Backslashes are not in the list, so
// folder parts stay.
void MakeValidFileName(CString& name)
{
    for (WCHAR ch : {u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|', u'\r', u'\n'})
        name.Remove(ch);
    if (name.IsEmpty())
        name = u"\\";
}

CString MakeLeafFileName(const CString& name)
{
    // RFC 6266 4.3: directory information in a suggested name is dropped; only the leaf is used.
    const std::u16string& text = name.Str();
    const size_t cut = text.find_last_of(u"\\/");
    CString leaf;
    const std::u16string given = cut == std::u16string::npos ? text : text.substr(cut + 1);
    // NextCodePoint moves index forward. Going by code point keeps or drops a surrogate pair as a
    // whole.
    for (size_t index = 0; index < given.size();)
    {
        const size_t start = index;
        const char32_t ch = NextCodePoint(given, index);
        // NOTE: format controls go too: U+202E before "gpj.exe" would show it as "exe.jpg".
        if (!IsReservedInName(ch) && !IsFormatControl(ch))
            leaf += CString(std::u16string_view(given).substr(start, index - start));
    }
    // Windows drops dots and spaces at the end of a name, so keeping them would let the stored
    // name differ from this one. It also turns ".." into an empty leaf, which gets the default
    // name below.
    leaf.Trim(u" .\t");
    constexpr int kMaxLeaf = MAX_PATH / 2;
    if (leaf.GetLength() > kMaxLeaf)
    {
        const CString extension = FileExtensionOf(leaf);
        // Keeps the extension when a long name is cut: with MAX_PATH at 260 the limit is 130, so
        // "pdf" reserves 4 units and 126 remain for the stem. An extension of 65 units or more
        // gets no such room and is cut with the rest.
        const int keep = extension.GetLength() < kMaxLeaf / 2 ? extension.GetLength() + 1 : 0;
        leaf = leaf.Left(kMaxLeaf - keep) + (keep ? u"." + extension : CString());
        // The cut may end on a space or dot, and a leaf without an extension has just had a bare
        // "." added.
        leaf.Trim(u" .\t");
    }
    return leaf.IsEmpty() ? CString(kDefaultLeafName) : leaf;
}

bool IsLeafFileName(const CString& name)
{
    // A name passes when cleaning would change nothing, so this test follows the rules of
    // MakeLeafFileName by itself.
    return !name.IsEmpty() && MakeLeafFileName(name) == name;
}

void MakeUniqueFileName(CString& out, const CString& path)
{
    if (!FileExists(path))
    {
        out = path;
        return;
    }
    // The folder is split off first, so that a dot in a folder's name is not mistaken for the
    // start of an extension.
    const CString folder = FolderOf(path);
    const CString name = path.Mid(folder.GetLength());
    CString extension;
    const bool hasExtension = GetFileExtension(extension, name);
    const CString stem = hasExtension ? name.Left(name.GetLength() - extension.GetLength() - 1) : name;
    constexpr int kMaxTries = 100000;
    for (int n = 1; n <= kMaxTries; n++)
    {
        // "\d\a.txt" becomes "\d\a(1).txt", then "\d\a(2).txt". Only the last extension is set
        // apart, so "a.tar.gz" gives "a.tar(1).gz".
        if (hasExtension)
            out.Format(u"%s(%d).%s", (folder + stem).GetString(), n, extension.GetString());
        else
            out.Format(u"%s(%d)", (folder + stem).GetString(), n);
        if (!FileExists(out))
            return;
    }
}

CString MakePathString(const WCHAR* text)
{
    return CString(text);
}
