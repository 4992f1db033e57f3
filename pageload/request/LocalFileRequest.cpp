/*
 * Gives the loaders one test for requests read from disk, and the path to read; a single parameter
 * rules the local read out.
 */
#include "pageload/request/LocalFileRequest.h"

#include "contracts/MPageRequest.h"
#include "net/http/MURL.h"

bool IsLocalFileGet(const MPageRequest& request)
{
    return IsFileUrl(request.url) && request.params.GetCount() == 0;
}

CString GetLocalPath(const MPageRequest& request)
{
    CString path;
    FileUrlToPath(request.url, path);
    return path;
}
