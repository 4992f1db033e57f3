#include "pageload/PageDirectives.h"

// FIXME: the directives and the start-page modules are not built yet; every name is answered as none.
int RunPageDirective(PageDirectiveRecord, const CString&, const CString&)
{
    return 0;
}

int ShowPageModule(PageDirectiveRecord, const CString&)
{
    return 0;
}
