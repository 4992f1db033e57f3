// Java application descriptors: any file leads to at most one archive, on the descriptor's own host and
// under one leaf name beside the descriptor's file.
#include "base/stream/FileUtil.h"
#include "download/DownloadDescriptors.h"
#include "net/http/MHttpResponse.h"
#include "net/http/MURL.h"
#include "tests/fuzz/FuzzDescriptorTask.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("java-descriptor");
    MDownLoadCenterMT& center = ClosedDownloadCenter();
    DownloadRequest request;
    request.url = u"http://127.0.0.1:9/games/x.jad?v=1";
    request.fileName = u"x.jad";
    request.targetPath = u"\\My Documents\\x.jad";
    MDownTaskMT* stored = DescriptorTask(request, data, size);
    if (!stored)
        return 0;
    MDownTaskMT& task = *stored;
    MHttpResponse response;
    response.contentType = u"text/vnd.sun.j2me.app-descriptor";
    task.SetKindFromResponse(response);
    const bool added = FetchJavaArchive(task, center);
    if (added != (center.Count() == 2))
        std::abort();
    if (added)
    {
        // The host and port the program's own URL rules read.
        IDownTaskInfo& archive = *center.At(1);
        const MURL url(archive.GetUrl());
        const CString path = archive.GetFilePath();
        if (url.GetHost() != u"127.0.0.1" || url.GetPort() != 9 ||
            DirectoryPartOf(path) != u"\\My Documents\\" || !IsLeafFileName(FileNamePartOf(path)))
            std::abort();
    }
    return 0;
}
