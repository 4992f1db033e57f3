#include "net/http/DownloadUrl.h"

#include "base/text/TextSearch.h"
#include "net/http/MHttpRequest.h"
#include "net/http/MURL.h"

bool IsDownloadUrl(const CString& url)
{
    CString head = url.Left(8);
    head.MakeLower();
    if (!StartsWith(head, u"http://") && !StartsWith(head, u"https://"))
        return false;
    return !HoldsLineBreak(url) && !MURL(url).GetHost().IsEmpty();
}
