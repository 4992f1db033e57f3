/*
 * Maps a directive's name and value to the function that typesets or schedules the matching part
 * of the page being built. The handlers share one record, so what they add goes to its typesetter
 * or, for a timed jump, to the script action of that typesetter's page. Timed jumps,
 * advertisements and show_lp answer 1 even when nothing could be added, while the other directives
 * pass on their handler's answer. An include runs a further parser on the same typesetter, bounded
 * by a depth count kept per thread.
 */
#include "pageload/serverpage/PageDirectives.h"

#include "pageload/serverpage/MQZ6Parser.h"
#include "pageload/script/MTimerGoScriptAction.h"

#include "base/text/CharClasses.h"
#include "base/url/ExtUrlParts.h"
#include "base/text/TextSearch.h"
#include "contracts/IScriptAction.h"
#include "contracts/IUINotify.h"
#include "render/page/MQZPage.h"
#include "render/page/PageCommandRule.h"
#include "render/typeset/MTypeSet.h"

namespace
{

// NOTE: a local page may include others, itself among them (the items come from the server); the includes on
// a thread nest at most this deep, so such a page ends.
constexpr int kMaxIncludeDepth = 8;
thread_local int includeDepth = 0;

// "seconds|target" and "interval|name": the number before the first bar and the text after it; false
// without a bar.
bool SplitAtBar(const CString& value, int& number, CString& text)
{
    const int bar = value.Find(u'|');
    if (bar < 0)
        return false;
    // The first bar alone splits: "5|a|b" gives 5 and "a|b".
    number = ParseDecimal(value.Left(bar));
    text = value.Mid(bar + 1);
    return true;
}

MQZPage* PageOf(const PageDirectiveRecord& record)
{
    return record.typesetter ? record.typesetter->GetPage() : nullptr;
}

int StartTimedJump(const PageDirectiveRecord& record, const CString& value)
{
    int seconds = 0;
    CString target;
    MQZPage* page = PageOf(record);
    IScriptAction* pageAction = page ? page->GetScriptAction() : nullptr;
    // A malformed jump is dropped but still answers 1, because 0 would mean that the name is no
    // directive.
    if (!SplitAtBar(value, seconds, target) || target.IsEmpty() || !pageAction)
        return 1;
    pageAction->AddChild(std::make_unique<MTimerGoScriptAction>(target, seconds, page));
    return 1;
}

int RunShowAd(const PageDirectiveRecord& record, const CString& value)
{
    int interval = 0;
    CString name;
    // Without a bar the whole value is the item name, and the interval stays 0 for ShowAd to
    // choose.
    if (!SplitAtBar(value, interval, name))
        name = value;
    ShowAd(record, name, interval);
    return 1;
}

} // namespace

int RunPageDirective(PageDirectiveRecord record, const CString& name, const CString& value)
{
    if (name == u"show_model")
        return ShowPageModule(record, value);
    if (name == u"include_page")
        return IncludeQZ6Page(record, ExtUrlParts(value).command);
    if (name == u"show_site_bar")
        return ShowSiteBar(record, u"sl_side_bar", value);
    if (name == u"sleep_and_jump")
        return StartTimedJump(record, value);
    if (name == u"show_lp")
    {
        IncludeQZ6Page(record, value);
        return 1;
    }
    if (name == u"show_ad")
        return RunShowAd(record, value);
    return 0;
}

int IncludeQZ6Page(PageDirectiveRecord record, const CString& name)
{
    if (!record.typesetter)
        return 0;
    const MQZPage* page = PageOf(record);
    // Compared without regard to case, so "FILE:" counts as a page file too.
    const bool pageFile = name.Left(5).CompareNoCase(u"file:") == 0;
    if (pageFile && page && GetPageOrigin(*page) == PageOrigin::OriginServer)
        return 0;
    // The outermost include sees 0 and the eighth in a nest sees 7; a ninth sees 8 and is refused.
    if (includeDepth >= kMaxIncludeDepth)
        return 0;
    ++includeDepth;
    MQZ6Parser reader(record.typesetter, record.sink, nullptr);
    const bool loaded = reader.LoadFile(name);
    --includeDepth;
    return loaded ? 1 : 0;
}
