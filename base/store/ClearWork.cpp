#include "base/store/ClearWork.h"

#include "base/stream/MFileFinder.h"
#include "platform/fs/FileSystem.h"

ClearWork::ClearWork(const CString& directory) : m_directory(directory)
{
    // Hidden and system files are old temporary files too.
    MFileFinder finder(directory, 0, 0);
    FileItem item;
    try
    {
        while (finder.Next(item, false))
            m_names.push_back(item.name);
    }
    catch (...)
    {
        m_names.clear(); // out of memory: this run leaves the old files
    }
}

void ClearWork::Run()
{
    for (const CString& name : m_names)
        DeleteFileW(m_directory + name);
}
