#pragma once

#include "base/stream/FileItem.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

// Walks the entries of one folder, in the order the search lists them. Entries with any of the skipped
// attribute bits (hidden and system unless told otherwise) are skipped, and so are files larger than the size
// limit (when it is 1 or more).
class MFileFinder
{
public:
    static constexpr DWORD kHiddenOrSystem = 0x2 | 0x4;

    MFileFinder(const CString& directory, DWORD sizeLimit, DWORD skippedAttributes = kHiddenOrSystem);
    ~MFileFinder();
    MFileFinder(const MFileFinder&) = delete;
    MFileFinder& operator=(const MFileFinder&) = delete;

    // The next entry; folders only when withDirectories. false when none is left.
    bool Next(FileItem& item, bool withDirectories);
    // The full path of the next file.
    bool NextName(CString& path);
    void Close();

private:
    CString m_directory; // without a trailing "\"
    DWORD m_sizeLimit;
    DWORD m_skippedAttributes;
    HANDLE m_search;
    bool m_started = false;
};

// Every entry of the folder, files and folders, except those with any of the bits 0x3046 (hidden, system, in
// ROM, ROM module, 0x1000).
void ListDirectoryEntries(const CString& directory, std::vector<FileItem>& entries, DWORD sizeLimit);

// The file listed before (or, with next, after) the given one in its folder, names compared without case:
// true and the path (empty for the first file when the one before is asked); false when the file is not
// listed or is the last when the next is asked. NOTE: the path keeps the listed name's case, so that the
// file is shown and opened under its own name.
bool FindAdjacentFile(CString& out, const CString& filePath, bool next);
