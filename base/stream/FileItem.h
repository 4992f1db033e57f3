#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

// One directory entry as the folder enumerator reports it.
struct FileItem
{
    CString name;
    CString directory;  // without a trailing "\"
    bool isFile = true; // false for a folder
    DWORD size = 0;     // low 32 bits of the size in bytes
    DWORD attributes = 0;

    // The directory, "\" and the name, with a trailing "\" for a folder.
    static CString GetFullPath(const FileItem& entry)
    {
        CString path = entry.directory + u"\\" + entry.name;
        if (!entry.isFile)
            path += u"\\";
        return path;
    }
};
