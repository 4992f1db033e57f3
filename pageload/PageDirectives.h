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
