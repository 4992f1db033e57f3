#pragma once

#include "platform/mfc/CString.h"

class IUINotify;
class MTypeSet;

// What a page directive works on: the typesetter of the page being built and the window it is shown in
// (null when the reader has no window).
struct PageDirectiveRecord
{
    MTypeSet* typesetter = nullptr;
    IUINotify* sink = nullptr;
};

// A meta element of a server page, the markup loader or a local page that names a directive; 1 when it was
// taken, 0 when the name is no directive.
int RunPageDirective(PageDirectiveRecord record, const CString& name, const CString& value);
// Typesets a ready-made start-page module; 1 when taken, 0 for a name that is none.
int ShowPageModule(PageDirectiveRecord record, const CString& name);

// The directives' parts, for the loaders and the local pages that call them directly. They run on the thread
// that typesets the page.

// Typesets the local server page (a content item by name, or a "file://" page file) into the page; whether it
// was read. NOTE: a page of an origin server never includes a page file.
int IncludeQZ6Page(PageDirectiveRecord record, const CString& name);
// The quick-link side bar of the content item, shown inside the page, and the page's cache name := value; 0
// (and, once a run, the content items asked for) when the item is not there.
int ShowSiteBar(PageDirectiveRecord record, const CString& itemName, const CString& value);
// The side bar of "sl_side_bar" with the value "ext:lp:" + text.
int ShowSideBarLocalPage(PageDirectiveRecord record, const CString& text);
// The advertisement strip of the content item (empty: "sl_download_ad"), rotating every interval seconds (not
// above 0: the server's "sl_download_ad" parameter, else 30); 0 when the item has no advertisements.
int ShowAd(PageDirectiveRecord record, const CString& itemName, int interval);
// The file search row with the first icon of the item's links (absent item: "sl_start_search").
int AddDownSearchBox(PageDirectiveRecord record, const CString& itemName);
// Buttons for the ten newest pages of the browsing history, and one more to the history page when there are
// more.
int AddHistoryModule(PageDirectiveRecord record);
// The program's name and version in small grey type.
int AddVersionInfoModule(PageDirectiveRecord record);
// The favourites module, made a child of the page's script action; its answer.
int AddFavouritesModule(PageDirectiveRecord record);

// The side bar the directives keep between pages is the browser windows': it goes (with what the directives
// remember of this run) when they end.
void ReleaseSideBarState();
