/*
 * Walks one folder with the Win32 find calls and filters what they list. Next starts the search on
 * its first call and loops until an entry passes; NextName and the two free functions are built on
 * it. The finder owns the search handle, and its destructor closes it.
 */
#include "base/stream/MFileFinder.h"

#include "base/stream/FileUtil.h"
#include "platform/fs/FileSystem.h"

namespace
{

constexpr DWORD kSkippedByList = 0x3046;

} // namespace

MFileFinder::MFileFinder(const CString& directory, DWORD sizeLimit, DWORD skippedAttributes)
    : m_directory(directory), m_sizeLimit(sizeLimit), m_skippedAttributes(skippedAttributes),
      m_search(INVALID_HANDLE_VALUE)
{
    // "C:\" becomes "C:", so that adding "\" and a name gives a single separator.
    m_directory.TrimRight(u'\\');
}

MFileFinder::~MFileFinder()
{
    Close();
}

bool MFileFinder::Next(FileItem& item, bool withDirectories)
{
    WIN32_FIND_DATAW data;
    for (;;)
    {
        if (!m_started)
        {
            // Set before the search starts, so a folder that fails to open is not tried again:
            // later calls find the invalid handle and answer false.
            m_started = true;
            m_search = FindFirstFileW(m_directory + u"\\*.*", &data);
            if (m_search == INVALID_HANDLE_VALUE)
                return false;
        }
        else if (m_search == INVALID_HANDLE_VALUE || !FindNextFileW(m_search, &data))
            return false;
        const bool isFile = !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        // A non-zero high half means 4 GiB or more, above any DWORD limit. With a limit of 100 a
        // file of 100 bytes passes and one of 101 is skipped; folders are not measured.
        if ((data.dwFileAttributes & m_skippedAttributes) || (!isFile && !withDirectories) ||
            (isFile && m_sizeLimit >= 1 && (data.nFileSizeHigh != 0 || data.nFileSizeLow > m_sizeLimit)))
            continue;
        item.name = data.cFileName;
        item.directory = m_directory;
        item.isFile = isFile;
        item.size = data.nFileSizeLow;
        item.attributes = data.dwFileAttributes;
        return true;
    }
}

bool MFileFinder::NextName(CString& path)
{
    FileItem item;
    if (!Next(item, false))
        return false;
    path = item.directory + u"\\" + item.name;
    return true;
}

void MFileFinder::Close()
{
    if (m_search != INVALID_HANDLE_VALUE)
        FindClose(m_search);
    // Lets Close run twice, as when the destructor follows an explicit call.
    m_search = INVALID_HANDLE_VALUE;
}

void ListDirectoryEntries(const CString& directory, std::vector<FileItem>& entries, DWORD sizeLimit)
{
    entries.clear();
    MFileFinder finder(directory, sizeLimit, kSkippedByList);
    FileItem item;
    while (finder.Next(item, true))
        entries.push_back(item);
}

bool FindAdjacentFile(CString& out, const CString& filePath, bool next)
{
    const CString wanted = FileNamePartOf(filePath);
    // Limit 0 admits files of any size, but hidden and system files are still skipped, so asking
    // about one of those answers false.
    MFileFinder finder(DirectoryPartOf(filePath), 0);
    CString previous;
    CString path;
    bool found = false;
    // One pass serves both directions. For a, b, c and the wanted b, the previous file is at hand
    // when b matches; for the next one, found is set and the following round returns c.
    while (finder.NextName(path))
    {
        if (found)
        {
            out = path;
            return true;
        }
        if (FileNamePartOf(path).CompareNoCase(wanted) == 0)
        {
            if (!next)
            {
                out = previous;
                return true;
            }
            found = true;
        }
        previous = path;
    }
    return false;
}
