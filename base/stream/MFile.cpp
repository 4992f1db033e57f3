/*
 * Sets the stored path by plain assignment, without normalising it.
 */
#include "base/stream/MFile.h"

void MFile::SetFilePath(LPCWSTR path)
{
    m_strFileName = path ? path : u"";
}
