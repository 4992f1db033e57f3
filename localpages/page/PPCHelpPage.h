#pragma once

#include "localpages/kit/MLocalPage.h"

// The static help ("ext:page:help"): the version, a table of contents and three sections that link back to
// it, the last with the maker's support addresses. It takes every command text and does nothing with it.
class PPCHelpPage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override { return 1; }
    void BuildPage(MTypeSet* typesetter) override;
};
