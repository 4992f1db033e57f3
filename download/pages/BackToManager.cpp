#include "download/pages/BackToManager.h"

#include "ui/interfaces/IUINotify.h"

void BackToManager(IUINotify* sink)
{
    if (sink)
        sink->ExecuteUrl(u"ext:>>ext:back>>ext:script:reloadlist:return");
}
