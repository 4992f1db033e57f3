// OMA download descriptors: any file reads as texts within it and a size of at least -1; the question about
// it is built whatever they hold, and an object the user does not take leaves nothing behind.
#include "base/stream/FileUtil.h"
#include "base/stream/MXmlTextFile.h"
#include "download/DownloadDescriptors.h"
#include "net/http/MHttpResponse.h"
#include "tests/fuzz/FuzzDescriptorTask.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("oma-descriptor");
    MDownLoadCenterMT& center = ClosedDownloadCenter();
    DownloadRequest request;
    request.url = u"http://127.0.0.1:9/media/x.dd";
    request.fileName = u"x.dd";
    request.targetPath = u"\\My Documents\\x.dd";
    MDownTaskMT* stored = DescriptorTask(request, data, size);
    if (!stored)
        return 0;

    MXmlTextFile descriptor;
    if (descriptor.Load(request.targetPath))
    {
        const int length = static_cast<int>(size);
        if (descriptor.GetSize() < -1 || descriptor.GetName().GetLength() > length ||
            descriptor.GetVendor().GetLength() > length || descriptor.GetObjectUri().GetLength() > length ||
            descriptor.GetInstallNotifyUri().GetLength() > length)
            std::abort();
    }
    // No one answers the question yes: the task goes with its file.
    MDownTaskMT& task = *stored;
    MHttpResponse response;
    response.contentType = u"application/vnd.oma.dd+xml";
    task.SetKindFromResponse(response);
    const bool asked = ConfirmOmaObject(task, center);
    if (asked != (center.Count() == 0) || (asked && FileExists(request.targetPath)))
        std::abort();
    return 0;
}
