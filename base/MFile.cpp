/*
 * Stores a file object's path, taking null as empty.
 */
#include "base/MFile.h"

void MFile::SetFilePath(LPCWSTR path)
{
    m_strFileName = path ? path : u"";
}
