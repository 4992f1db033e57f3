/*
 * Sends one chained command text; a null sink does nothing.
 */
#include "download/pages/BackToManager.h"

#include "contracts/IUINotify.h"

void BackToManager(IUINotify* sink)
{
    if (sink)
        sink->ExecuteUrl(u"ext:>>ext:back>>ext:script:reloadlist:return");
}
