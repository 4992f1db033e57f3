#include "pageload/PageDirectives.h"

// FIXME: the side bar is shown once the content items are read here; until then no item is found.
int ShowSiteBar(PageDirectiveRecord, const CString&, const CString&)
{
    return 0;
}

int ShowSideBarLocalPage(PageDirectiveRecord record, const CString& text)
{
    return ShowSiteBar(record, u"sl_side_bar", u"ext:lp:" + text);
}

void ReleaseSideBarState() {}
