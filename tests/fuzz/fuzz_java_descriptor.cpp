// Java application descriptors: any file leads to at most one archive, on the descriptor's own host and
// under one leaf name beside the descriptor's file.
#include "base/FileUtil.h"
#include "download/DownloadDescriptors.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "net/http/MHttpResponse.h"
#include "net/http/MURL.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("java-descriptor");
    static MDownLoadCenterMT* center = []
    {
        auto* made = new MDownLoadCenterMT;
        made->Close(); // listed tasks never start
        return made;
    }();
    while (center->Count() > 0)
        center->Delete(0, true);
    DownloadRequest request;
    request.url = u"http://127.0.0.1:9/games/x.jad?v=1";
    request.fileName = u"x.jad";
    request.targetPath = u"\\My Documents\\x.jad";
    if (!center->Add(request) || !WriteFileData(request.targetPath, data, static_cast<int>(size)))
        return 0;
    auto& task = *static_cast<MDownTaskMT*>(center->At(0));
    MHttpResponse response;
    response.contentType = u"text/vnd.sun.j2me.app-descriptor";
    task.SetKindFromResponse(response);
    const bool added = FetchJavaArchive(task, *center);
    if (added != (center->Count() == 2))
        std::abort();
    if (added)
    {
        // The host and port the program's own URL rules read.
        IDownTaskInfo& archive = *center->At(1);
        const MURL url(archive.GetUrl());
        const CString path = archive.GetFilePath();
        if (url.GetHost() != u"127.0.0.1" || url.GetPort() != 9 ||
            DirectoryPartOf(path) != u"\\My Documents\\" || !IsLeafFileName(FileNamePartOf(path)))
            std::abort();
    }
    return 0;
}
