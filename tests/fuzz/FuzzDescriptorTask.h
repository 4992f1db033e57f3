#pragma once

// A descriptor a download brought in, for the descriptor fuzz targets: the one task of a closed download
// centre (its tasks never start), whose file holds the input. Header only.

#include "base/stream/FileUtil.h"
#include "contracts/DownloadRequest.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"

#include <cstdint>

inline MDownLoadCenterMT& ClosedDownloadCenter()
{
    static MDownLoadCenterMT* center = []
    {
        auto* made = new MDownLoadCenterMT;
        made->Close(); // listed tasks never start
        return made;
    }();
    return *center;
}

// The centre emptied, then the task of the request with the input as its file; nullptr when either fails.
inline MDownTaskMT* DescriptorTask(const DownloadRequest& request, const std::uint8_t* data, size_t size)
{
    MDownLoadCenterMT& center = ClosedDownloadCenter();
    while (center.Count() > 0)
        center.Delete(0, true);
    if (!center.Add(request) || !WriteFileData(request.targetPath, data, static_cast<int>(size)))
        return nullptr;
    return static_cast<MDownTaskMT*>(center.At(0));
}
