/*
 * Recognises a request that a local file answers and turns its URL into a path.
 */
#include "pageload/interfaces/MPageRequest.h"

#include "net/http/MURL.h"

bool MPageRequest::IsLocalFileGet() const
{
    return IsFileUrl(url) && params.GetCount() == 0;
}

CString MPageRequest::GetLocalPath() const
{
    CString path;
    FileUrlToPath(url, path);
    return path;
}
