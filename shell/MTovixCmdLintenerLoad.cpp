// The router's page side: the "ext:go:" roads, the local page files and the start of every loading thread.

#include "shell/MTovixCmdLintener.h"

#include "base/url/ExtUrlParts.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "base/url/WmlVariableText.h"
#include "contracts/ILoadBean.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "net/http/ClientIdParams.h"
#include "pageload/request/LocalFileRequest.h"
#include "pageload/serverpage/MQZ6LpPageAction.h"
#include "pageload/road/PageLoaders.h"
#include "render/page/MQZPage.h"
#include "shell/MQZRunTime.h"

#include <memory>

namespace
{

// A page of markup whose links go to its own script first.
bool IsWmlPage(const MQZPage* page)
{
    return page && page->GetRequest().linkMode == 1;
}

// A mode found neither here nor in IsDirectMode, such as kModeOfCurrentPage, leaves the choice to
// the site test at the end of TakesDirectLoader.
bool IsProxyMode(int mode)
{
    return mode == MPageRequest::kModeProxy || mode == MPageRequest::kModeProxyForDirect ||
           mode == MPageRequest::kModeProxyOther;
}

bool IsDirectMode(int mode)
{
    return mode == MPageRequest::kModeDirect || mode == MPageRequest::kModeDirectByServer ||
           mode == MPageRequest::kModeDirectServerForm;
}

// Only the last letters count, so "a.html?x=1" is not taken as a markup file.
bool IsLocalMarkupFile(const MPageRequest& request)
{
    return IsLocalFileGet(request) && (EndsWith(request.url, u"xhtml") || EndsWith(request.url, u"wml") ||
                                       EndsWith(request.url, u"html"));
}

// The referrer a request without one gets from the page it leaves: none from a page whose address holds
// "ext". NOTE: "http://" goes only before an address without a scheme, so that an https page stays one.
CString ReferrerFrom(const CString& source)
{
    if (source.IsEmpty() || source.Find(u"ext") >= 0)
        return CString();
    return source.Find(u"://") >= 0 ? source : u"http://" + source;
}

} // namespace

// The command word decides the mode: "local" and "auto" go direct, "qz" by the proxy, and "guess"
// direct only if the setting allows it and the site is a known mobile one. "go" takes the mode of
// the current page, and "un" leaves it for FillFromCurrentPage to settle. An empty address or an
// unknown word answers -1 and posts nothing.
LRESULT MTovixCmdLintener::GuessUrl(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    CString address = parts.argument;
    if (address.IsEmpty())
        return -1;
    int mode = MPageRequest::kModeOfCurrentPage;
    const bool automatic = parts.command == u"auto";
    if (parts.command == u"local" || automatic)
        mode = MPageRequest::kModeDirect;
    else if (parts.command == u"qz")
        mode = MPageRequest::kModeProxy;
    else if (parts.command == u"guess")
        mode = OpensMobileSitesDirectly() && IsMobileSiteUrl(address) ? MPageRequest::kModeDirect
                                                                      : MPageRequest::kModeProxy;
    else if (parts.command == u"go")
    {
        LRESULT answer = 1;
        if (!PrepareGoAddress(address, notify, answer))
            return answer;
        MQZPage* page = notify->GetPage();
        mode = page ? page->GetRequest().mode : MPageRequest::kModeOfCurrentPage;
    }
    else if (parts.command != u"un")
        return -1;
    PostRequest(address, mode, automatic, notify);
    return 1;
}

// Returns true if the address must still be loaded, and false if the matter is settled, with
// answer set. The anchor test comes first, so a jump within the shown page never starts a load.
bool MTovixCmdLintener::PrepareGoAddress(CString& address, IUINotify* notify, LRESULT& answer)
{
    MQZPage* page = notify->GetPage();
    if (page && page->GoToAnchor(address, CString()))
    {
        notify->Redraw(0, -1, 0);
        answer = 1;
        return false;
    }
    // A bare anchor that the page did not find names no other page, so it ends here and is not
    // posted as an address.
    if (StartsWith(address, u"#"))
    {
        answer = 1;
        return false;
    }
    if (!IsWmlPage(page))
        return true;
    // Any result but -1 means that the script took the address, so nothing more is posted.
    if (notify->ExecuteUrl(u"ext:script:goto:" + address) != -1)
    {
        answer = -1;
        return false;
    }
    // NOTE: each reference is filled once; a field's value that holds a reference stays as it is, so that a
    // value naming its own field cannot make the replacement run for ever.
    address = SubstituteEachWmlVariable(address,
                                        [page](const CString& name)
                                        {
                                            CString value;
                                            page->GetSubmitValueByName(name, value);
                                            return value;
                                        });
    return true;
}

// Referrer and page token are left out here, since FillFromCurrentPage takes them from the page
// being left.
void MTovixCmdLintener::PostRequest(const CString& url, int mode, bool automatic, IUINotify* notify)
{
    MPageRequest request;
    request.url = url;
    request.mode = mode;
    request.automatic = automatic ? 1 : 0;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagExpiry] = 1;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    notify->PostToWindow(&request);
}

LRESULT MTovixCmdLintener::OpenLocalPageFile(const CString& text, IUINotify* notify)
{
    // Splits at the first mark: "a.wml#b" gives the page "a.wml" and the anchor "b". A mark at the
    // very end gives an empty anchor, which counts as none.
    const int hash = text.Find(u'#');
    const CString pageText = hash >= 0 ? text.Left(hash) : text;
    const CString anchor = hash >= 0 ? text.Mid(hash + 1) : CString();
    MQZPage* current = notify->GetPage();
    if (!anchor.IsEmpty() && current && current->GetRequest().GetSourceUrl() == pageText)
    {
        current->GoToAnchor(CString(), anchor);
        notify->Redraw(0, -1, 0);
        return 1;
    }
    // This stands after the case of the page already shown, so moving to an anchor there leaves a
    // running load alone.
    notify->CancelPending();
    // NOTE: looked up by the page text, the key the loaders put local pages under; the anchor is no part of
    // the page.
    MQZRunTime* hub = Hub();
    zentlib::RefPtr<MQZPage> page = hub ? hub->Get(pageText) : nullptr;
    const bool cached = page.Get() != nullptr;
    if (!cached)
    {
        page = zentlib::MakeRef<MQZPage>();
        auto action = std::make_unique<MQZ6LpPageAction>(page.Get());
        // The plain pointer is taken before the move, which empties action. The page then owns the
        // reader, so the pointer is good for as long as the page is held.
        MQZ6LpPageAction* reader = action.get();
        page->SetScriptAction(std::move(action));
        if (!reader->LoadLocalFile(pageText))
            return -1;
    }
    if (!anchor.IsEmpty())
        page->GoToAnchor(CString(), anchor);
    // Must be read before the page is moved into the window. An empty new page is still added, but
    // the answer is -1; a cached page is not tested.
    const bool empty = !cached && page->IsEmpty();
    notify->AddPage(std::move(page));
    notify->Redraw(0, -1, 0);
    return empty ? -1 : 1;
}

// A server command needs no window: it starts without one and takes nothing from the current page.
// Every other request is refused without a window.
LRESULT MTovixCmdLintener::OnPosted(MPageRequest* request, IUINotify* notify)
{
    if (!request)
        return -1;
    if (request->flags[MPageRequest::kFlagServerCommand])
    {
        zentlib::RefPtr<ILoadBean> loader = CreateProxyBean();
        loader->Start(nullptr, request);
        return 1;
    }
    if (!notify)
        return -1;
    // The road is chosen from the mode, so the mode must be filled in first.
    FillFromCurrentPage(*request, notify);
    MQZRunTime* hub = Hub();
    StartLoader(*request, TakesDirectLoader(*request, hub), notify);
    return 1;
}

// Referrer, token and mode are taken from the page only where the request has none of its own, so
// values set by the sender win.
void MTovixCmdLintener::FillFromCurrentPage(MPageRequest& request, IUINotify* notify)
{
    MQZPage* page = notify->GetPage();
    if (page && !request.viewPos.controlName.IsEmpty())
        page->SaveScrollForControl(request.viewPos);
    notify->SetText(u"Подключено");
    notify->SetProgress(0);
    if (request.referrer.IsEmpty() && page)
        request.referrer = ReferrerFrom(page->GetRequest().GetSourceUrl());
    if (request.pageToken.IsEmpty() && page)
        request.pageToken = page->GetRequest().pageToken;
    // Copied after the fill, so that it also holds a token taken from the page.
    request.tokenCopy = request.pageToken;
    // With no page at all IsWmlPage is false, so the flag is set then too.
    if (!IsWmlPage(page))
        request.flags[MPageRequest::kFlagSendReferer] = 1;
    if (request.mode == MPageRequest::kModeOfCurrentPage && page)
        request.mode = page->GetRequest().mode;
}

// The order matters: a local markup file goes direct even if its mode names the proxy. After that
// a definite mode decides, and only an open one is settled by the setting and the hub's match.
bool MTovixCmdLintener::TakesDirectLoader(const MPageRequest& request, MQZRunTime* hub)
{
    if (IsLocalMarkupFile(request))
        return true;
    if (IsProxyMode(request.mode))
        return false;
    if (IsDirectMode(request.mode))
        return true;
    return OpensMobileSitesDirectly() && hub && hub->Match(request.url);
}

void MTovixCmdLintener::StartLoader(MPageRequest& request, bool direct, IUINotify* notify)
{
    zentlib::RefPtr<ILoadBean> loader;
    if (direct)
    {
        if (!IsLocalFileGet(request))
        {
            // The parameters are added before encoding, so that they are encoded with the rest. If
            // encoding fails, the plain address is used.
            AppendClientIdParams(request.url);
            CString encoded;
            if (EncodeUrlForRequest(encoded, request.url))
                request.url = encoded;
        }
        loader = CreateDirectBean();
    }
    else
    {
        MQZPage* page = notify->GetPage();
        if (request.noCacheMarker.IsEmpty() && page)
            page->CollectFieldValues(request.numberedValues);
        // A request may get here with an open mode or another proxy mode; from here on it is
        // kModeProxy.
        request.mode = MPageRequest::kModeProxy;
        loader = CreateProxyBean();
    }
    if (MQZRunTime* hub = Hub())
        hub->TickServices();
    // The window keeps a reference of its own; the thread takes one when it starts.
    notify->SetPendingAction(zentlib::RefPtr<ILoadBean>(loader).Detach());
    loader->Start(notify, &request);
}
