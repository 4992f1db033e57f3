#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/detail/KernelObject.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace
{

namespace stdfs = std::filesystem;

class SearchObject : public tovix::kernel::KernelObject
{
public:
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// The entry of a host file as the phone reports it; false when the phone cannot show it (a name that is not
// UTF-8 or too long, a symlink leading out of root/, an entry gone meanwhile).
bool DescribeEntry(const stdfs::path& hostPath, const std::u16string& name, WIN32_FIND_DATAW& data)
{
    if (name.size() >= MAX_PATH || !tovix::fs::InsideRoot(hostPath.string()))
        return false;
    struct stat info;
    const DWORD attributes = tovix::fs::AttributesOf(hostPath.string());
    if (attributes == INVALID_FILE_ATTRIBUTES || ::stat(hostPath.c_str(), &info) != 0)
        return false;
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = attributes;
    data.ftLastWriteTime = tovix::fs::FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    data.ftLastAccessTime = tovix::fs::FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    data.ftCreationTime = data.ftLastWriteTime;
    if (!S_ISDIR(info.st_mode))
    {
        const auto size = static_cast<ULONGLONG>(info.st_size);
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

bool Collect(const tovix::fs::HostPath& folder, const std::u16string& pattern,
             std::vector<WIN32_FIND_DATAW>& entries)
{
    std::error_code error;
    stdfs::directory_iterator iterator(folder.path, error);
    if (error)
    {
        tovix::fs::FailWithErrno(error.value(), folder);
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    for (const stdfs::directory_entry& entry : iterator)
    {
        std::u16string name;
        WIN32_FIND_DATAW data;
        if (tovix::fs::ToUtf16(entry.path().filename().string(), name) &&
            tovix::fs::MatchesPattern(pattern, name) && DescribeEntry(entry.path(), name, data))
            entries.push_back(data);
    }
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
        if (!Collect(folder, pattern, search->entries))
            return INVALID_HANDLE_VALUE;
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
    if (object->next >= object->entries.size())
        return tovix::fs::FailWith(ERROR_NO_MORE_FILES);
    *findData = object->entries[object->next++];
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    if (!tovix::kernel::LookupHandleAs<SearchObject>(search))
        return FALSE;
    return tovix::kernel::ReleaseHandle(search) ? TRUE : FALSE;
}
