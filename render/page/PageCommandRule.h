#pragma once

#include "platform/mfc/CString.h"

class MPageRequest;
class MQZPage;

// Where a page came from, for the command texts it supplies itself (link addresses, option and button
// actions). The program's own pages, pages of the proxy road and pages of the maker's sites run every text;
// a page fetched directly from any other origin server is held to the safe subset (MayRunPageCommand).
enum class PageOrigin
{
    Program,     // a local page (an "ext:" address or an internal request)
    ProxyRoad,   // modes 1, 3 and 5
    MakerSite,   // a direct fetch of the maker's sites
    OriginServer // any other direct fetch
};

// The status text shown when a page's command text is refused.
inline const WCHAR* const kRefusedCommandStatus = u"Команда страницы не выполнена";

// An http or https address, in any case.
bool IsWebAddress(const CString& text);

PageOrigin GetPageOrigin(const MPageRequest& request);
// NOTE: a page that came by the proxy road stays the proxy road's when its blocks send its links directly.
PageOrigin GetPageOrigin(const MQZPage& page);

// NOTE: a page from an origin server may only navigate to http and https addresses (plainly or through
// "ext:go:<verb>:"), jump within itself ("#name"), hand off to the phone ("tel:", "sms:", "smsto:",
// "wtai://wp/mc;", "ext:tel/", "ext:sms/"; the hand-off asks before dialling or sending) and run the WML
// tasks of its own deck ("ext:script:card", the ids its script action gives them; the action holds what the
// task opens to this same rule). Every other text from such a page ("ext:" commands, "file://" and local
// paths, "javascript:") is refused. Texts of the other origins all run.
bool MayRunPageCommand(PageOrigin origin, const CString& text);

// The maker's-site test (the one that decides where the client identity goes); the network layer registers it
// at start-up. Until then no page counts as the maker's.
using MakerSiteTest = bool (*)(const CString& url);
void SetMakerSiteTest(MakerSiteTest test);
