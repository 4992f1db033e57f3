// OMA download descriptors: any file reads as texts within it and a size of at least -1; the question about
// it is built whatever they hold, and an object the user does not take leaves nothing behind.
#include "base/FileUtil.h"
#include "base/MXmlTextFile.h"
#include "download/DownloadDescriptors.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "net/http/MHttpResponse.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("oma-descriptor");
    static MDownLoadCenterMT* center = []
    {
        auto* made = new MDownLoadCenterMT;
        made->Close(); // listed tasks never start
        return made;
    }();
    while (center->Count() > 0)
        center->Delete(0, true);
    DownloadRequest request;
    request.url = u"http://127.0.0.1:9/media/x.dd";
    request.fileName = u"x.dd";
    request.targetPath = u"\\My Documents\\x.dd";
    if (!center->Add(request) || !WriteFileData(request.targetPath, data, static_cast<int>(size)))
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
    auto& task = *static_cast<MDownTaskMT*>(center->At(0));
    MHttpResponse response;
    response.contentType = u"application/vnd.oma.dd+xml";
    task.SetKindFromResponse(response);
    const bool asked = ConfirmOmaObject(task, *center);
    if (asked != (center->Count() == 0) || (asked && FileExists(request.targetPath)))
        std::abort();
    return 0;
}
