#include "pageload/MPageRequest.h"

#include "base/TextSearch.h"
#include "base/UrlUtil.h"
#include "net/http/MURL.h"

namespace
{

bool SameUrlButForTrailingSlash(const CString& left, const CString& right)
{
    return left == right || left + u"/" == right || left == right + u"/";
}

// The last "#" when it stands at index 1 or later, else -1.
int FragmentMark(const CString& url)
{
    const int hash = url.ReverseFind(u'#');
    return hash >= 1 ? hash : -1;
}

} // namespace

MPageRequest::MPageRequest()
{
    flags[kFlagRecordInHistory] = 1;
}

const CString& MPageRequest::GetSourceUrl() const
{
    return sourceUrl.IsEmpty() ? url : sourceUrl;
}

bool MPageRequest::IsInternal() const
{
    const CString& effective = GetSourceUrl();
    return effective.IsEmpty() || StartsWith(effective, u"ext:") || flags[kFlagInternalRequest] ||
           flags[kFlagServerCommand];
}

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

bool MPageRequest::IsMobileSiteUrl() const
{
    return ::IsMobileSiteUrl(url);
}

bool MPageRequest::IsSameRequest(const MPageRequest& other) const
{
    if (!SameUrlButForTrailingSlash(url, other.url) || StartsWith(url, u"javascript"))
        return false;
    if (method != other.method || encodingType != other.encodingType || formCharset != other.formCharset ||
        mode != other.mode)
        return false;
    return params.Equals(other.params);
}

CString MPageRequest::GetUrlWithoutFragment() const
{
    const int hash = FragmentMark(url);
    return hash < 0 ? url : url.Left(hash);
}

CString MPageRequest::GetFragment() const
{
    const int hash = FragmentMark(url);
    return hash < 0 ? CString() : url.Mid(hash + 1);
}

void MPageRequest::AddParam(const CString& name, const CString& value)
{
    params.Add(name, value);
}
