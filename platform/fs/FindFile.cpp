/*
 * Runs searches over a folder by taking a complete snapshot of it at the start. FindFirstFileW
 * splits the path into folder and pattern, and Collect reads the folder, keeps the matching names
 * that DescribeEntry can describe and sorts them. The result lives in a SearchObject behind a
 * kernel handle. FindNextFileW then only steps through that list, so changes made in the folder
 * after the start do not show up, and FindClose releases the handle.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/detail/KernelObject.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using tovix::profile::Descriptor;

// The state of one search. The entries stay as they were collected; next is the index of the one
// to hand out next, and equals the size once all have been given.
class SearchObject : public tovix::kernel::KernelObject
{
public:
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// The entry name of the listed folder as the phone reports it; false when the phone cannot show it (a name
// too long, a symlink leading out of root/, an entry gone meanwhile). A symlink is followed from the phone
// path of the folder ("\\temp\\", or empty for a search without a folder), as any path is.
bool DescribeEntry(const std::u16string& folderPhonePath, int listed, const std::string& entry,
                   const std::u16string& name, WIN32_FIND_DATAW& data)
{
    struct stat info;
    // The limit leaves room in cFileName for the final zero. The status is the entry's own, so
    // that a symlink can be told from its target.
    if (name.size() >= MAX_PATH || ::fstatat(listed, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (S_ISLNK(info.st_mode))
    {
        tovix::fs::HostPath target;
        const std::u16string phonePath = folderPhonePath + name;
        // Going through Resolve applies the rules of root/ to the link as well. A link whose
        // target is missing is left out too.
        if (!tovix::fs::Resolve(phonePath.c_str(), target) || !target.exists)
            return false;
        // From here on the size, times and folder test describe the target, while the name stays
        // the link's.
        info = target.info;
        attributes = tovix::fs::AttributesAt(target.folder.Get(), target.name);
        if (attributes != INVALID_FILE_ATTRIBUTES)
            attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    else
        attributes = tovix::fs::AttributesAt(listed, entry);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // Clearing the record also supplies the zero that ends cFileName, on which NameBefore relies.
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = attributes;
    data.ftLastWriteTime = tovix::fs::FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    data.ftLastAccessTime = tovix::fs::FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    data.ftCreationTime = data.ftLastWriteTime;
    if (!S_ISDIR(info.st_mode))
    {
        const auto size = static_cast<ULONGLONG>(info.st_size);
        // A file of 5 GiB (0x140000000 bytes) gives a low half of 0x40000000 and a high half of 1.
        // Folders keep size 0.
        data.nFileSizeLow = static_cast<DWORD>(size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    std::copy(name.begin(), name.end(), data.cFileName);
    return true;
}

bool NameBefore(const WIN32_FIND_DATAW& left, const WIN32_FIND_DATAW& right)
{
    return tovix::fs::NameLess(left.cFileName, right.cFileName);
}

bool Collect(const tovix::fs::HostPath& folder, const std::u16string& folderPhonePath,
             const std::u16string& pattern, std::vector<WIN32_FIND_DATAW>& entries)
{
    if (!folder.exists || !S_ISDIR(folder.info.st_mode))
        return tovix::fs::FailWith(ERROR_PATH_NOT_FOUND);
    Descriptor listed(
        ::openat(folder.folder.Get(), folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The stream takes over the descriptor it is given and closedir closes it, so it gets a
    // duplicate; listed stays open for the lookups in DescribeEntry.
    DIR* listing = listed.IsOpen() ? ::fdopendir(::fcntl(listed.Get(), F_DUPFD_CLOEXEC, 0)) : nullptr;
    if (!listing)
        return tovix::fs::FailWith(ERROR_PATH_NOT_FOUND);
    while (const dirent* item = ::readdir(listing))
    {
        const std::string entry = item->d_name;
        std::u16string name;
        WIN32_FIND_DATAW data;
        // The tests run in this order because ToUtf16 fills the name that the later ones use, and
        // the costly lookup comes last. Names that are not valid UTF-8 are skipped.
        if (entry != "." && entry != ".." && tovix::fs::ToUtf16(entry, name) &&
            tovix::fs::MatchesPattern(pattern, name) &&
            DescribeEntry(folderPhonePath, listed.Get(), entry, name, data))
            entries.push_back(data);
    }
    ::closedir(listing);
    // readdir promises no order, so the sorting has to wait until the list is complete.
    std::sort(entries.begin(), entries.end(), NameBefore);
    return true;
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData)
{
    tovix::fs::HostPath folder;
    std::u16string pattern;
    if (!findData || !tovix::fs::ResolveFolderAndPattern(fileName, folder, pattern))
    {
        if (!findData)
            SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    try
    {
        auto search = std::make_shared<SearchObject>();
        const std::u16string_view path(fileName);
        // Keeps the last separator: "\temp\*.txt" gives "\temp\", to which DescribeEntry appends a
        // name. Without a separator, npos + 1 wraps to 0 and the text is empty.
        const std::u16string folderPhonePath(path.substr(0, path.find_last_of(u"\\/") + 1));
        if (!Collect(folder, folderPhonePath, pattern, search->entries))
            return INVALID_HANDLE_VALUE;
        // As "." and ".." are not collected, searching an empty folder for "*" also ends here.
        if (search->entries.empty())
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        *findData = search->entries[0];
        search->next = 1;
        HANDLE handle = tovix::kernel::AllocateHandle(std::move(search));
        return handle ? handle : INVALID_HANDLE_VALUE;
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW findData)
{
    const auto object = tovix::kernel::LookupHandleAs<SearchObject>(search);
    if (!object)
        return FALSE;
    if (!findData)
        return tovix::fs::FailWith(ERROR_INVALID_PARAMETER);
    // next does not move at the end, so further calls keep giving the same answer.
    if (object->next >= object->entries.size())
        return tovix::fs::FailWith(ERROR_NO_MORE_FILES);
    *findData = object->entries[object->next++];
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    // Looking the handle up as a SearchObject first keeps this call from releasing a handle of
    // another kind.
    if (!tovix::kernel::LookupHandleAs<SearchObject>(search))
        return FALSE;
    return tovix::kernel::ReleaseHandle(search) ? TRUE : FALSE;
}
