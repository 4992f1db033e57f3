#pragma once

#include "platform/mfc/CString.h"

class MBufWriter;

// What an upload worker asks of its upload.
class IUploadDataInf
{
public:
    virtual ~IUploadDataInf() = default;

    // The next chunk's body and its URL; null when a worker has nothing more to post. The caller owns the
    // body.
    virtual MBufWriter* NextRequest(CString& url) = 0;
    virtual bool IsCancelled() = 0;
    // A worker's chunk that the server would not take after every attempt.
    virtual void OnChunkFailed() = 0;
};
