/*
 * Joins folder and name with a backslash and ends a folder's path in one too: "\A" and folder "B"
 * give "\A\B\".
 */
#include "shell/FileItem.h"

CString FileItem::GetFullPath(const FileItem& entry)
{
    CString path = entry.directory + u"\\" + entry.name;
    if (!entry.isFile)
        path += u"\\";
    return path;
}
