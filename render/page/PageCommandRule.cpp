/*
 * Decides from a page's origin whether a command text it supplies may run. GetPageOrigin derives
 * the origin from the request, and for a loaded page also from how it came; MayRunPageCommand then
 * holds only OriginServer pages to a short list of text forms.
 */
#include "render/page/PageCommandRule.h"

#include "base/url/ExtUrlParts.h"
#include "base/text/TextSearch.h"
#include "contracts/MPageRequest.h"
#include "render/page/MQZPage.h"

#include <atomic>

namespace
{

// Atomic, so registering the test cannot race with a thread that is reading it.
std::atomic<MakerSiteTest> g_makerSiteTest{nullptr};

bool StartsWithNoCase(const CString& text, const WCHAR* prefix)
{
    // A text shorter than the prefix gives a shorter head, which does not match.
    const CString head = text.Left(CString(prefix).GetLength());
    return head.CompareNoCase(prefix) == 0;
}

bool IsPhoneHandOff(const CString& text)
{
    for (const WCHAR* prefix : {u"tel:", u"sms:", u"smsto:", u"wtai://wp/mc;"})
        if (StartsWithNoCase(text, prefix))
            return true;
    return StartsWith(text, u"ext:tel/") || StartsWith(text, u"ext:sms/");
}

} // namespace

bool IsWebAddress(const CString& text)
{
    return StartsWithNoCase(text, u"http://") || StartsWithNoCase(text, u"https://");
}

PageOrigin GetPageOrigin(const MPageRequest& request)
{
    if (request.IsInternal())
        return PageOrigin::Program;
    if (request.mode == MPageRequest::kModeProxy || request.mode == MPageRequest::kModeProxyForDirect ||
        request.mode == MPageRequest::kModeProxyOther)
        return PageOrigin::ProxyRoad;
    // Loaded once, so the null check and the call use the same pointer.
    const MakerSiteTest test = g_makerSiteTest.load();
    if (test && test(request.GetSourceUrl()))
        return PageOrigin::MakerSite;
    return PageOrigin::OriginServer;
}

PageOrigin GetPageOrigin(const MQZPage& page)
{
    const PageOrigin origin = GetPageOrigin(page.GetRequest());
    return origin != PageOrigin::Program && page.IsFromProxyRoad() ? PageOrigin::ProxyRoad : origin;
}

bool MayRunPageCommand(PageOrigin origin, const CString& text)
{
    if (origin != PageOrigin::OriginServer)
        return true;
    if (IsWebAddress(text) || IsPhoneHandOff(text) || StartsWith(text, u"#") ||
        StartsWith(text, u"ext:script:card"))
        return true;
    if (!StartsWith(text, u"ext:go:"))
        return false;
    // The verb alone is not enough: the argument must itself be an http or https address.
    const ExtUrlParts parts(text);
    return IsWebAddress(parts.argument);
}

void SetMakerSiteTest(MakerSiteTest test)
{
    g_makerSiteTest.store(test);
}
