#include "base/store/WorkFolders.h"

#include "base/store/ClearWork.h"
#include "base/stream/FileUtil.h"
#include "base/thread/MLock.h"
#include "base/thread/MWorkCompany.h"
#include "base/thread/RefPtr.h"
#include "platform/fs/FileSystem.h"

#include <new>

namespace
{

zentlib::MLock& FoldersLock()
{
    static zentlib::MLock lock;
    return lock;
}

// Under FoldersLock: what the run has made so far.
struct RunFolders
{
    CString temp;
    CString cache;
    DWORD counter = 0;
};

RunFolders& Folders()
{
    static RunFolders folders;
    return folders;
}

// The folder of the program file, without a trailing "\".
CString ProgramFolder()
{
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const CString module(path);
    const int cut = module.ReverseFind(u'\\');
    return cut > 0 ? module.Left(cut) : CString();
}

void QueueClear(const CString& directory)
{
    const auto job = zentlib::RefPtr<ClearWork>::Adopt(new (std::nothrow) ClearWork(directory));
    if (!job)
        return;
    if (zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance())
        pool->AddWork(job.Get());
    else
        job->Run();
}

} // namespace

CString GetTempDir()
{
    MLockGuard guard(&FoldersLock());
    CString& folder = Folders().temp;
    if (folder.IsEmpty())
    {
        // NOTE: the first call answers at once; the clear lists its files before any temporary name is given
        // out, so it need not be given a head start.
        folder = ProgramFolder() + u"\\temp\\";
        CreateDirectoryPath(folder.Left(folder.GetLength() - 1));
        QueueClear(folder);
    }
    return folder;
}

CString GetCacheDir()
{
    MLockGuard guard(&FoldersLock());
    CString& folder = Folders().cache;
    if (folder.IsEmpty())
    {
        folder = ProgramFolder() + u"\\Cache\\";
        CreateDirectoryPath(folder.Left(folder.GetLength() - 1));
    }
    return folder;
}

void MakeTempFileName(CString& out)
{
    const CString folder = GetTempDir();
    MLockGuard guard(&FoldersLock());
    DWORD& counter = Folders().counter;
    do
        out.Format(u"%s%8.8x", folder.GetString(), ++counter);
    while (FileExists(out) && counter != 0);
}

void ForgetWorkFoldersForTests()
{
    MLockGuard guard(&FoldersLock());
    Folders() = RunFolders();
}
