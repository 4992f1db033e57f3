#pragma once

#include "localpages/kit/MLocalPage.h"

// Asks for a new name of a downloaded file ("ext:page:renamepage", the current name as "org") and hands it
// to the page below as "ext:script:rename:NAME" after going back.
class MRenamePage : public MLocalPage
{
public:
    // "ok": the unchanged name only goes back, a name that is not one leaf name is refused with a message,
    // any other goes back and is handed on. Every other verb goes back. Every text answers 1.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void Confirm(IUINotify* notify);
};
