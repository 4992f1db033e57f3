#pragma once

#include "localpages/kit/MLocalPage.h"

// The browsing history ("ext:page:historyman"), newest first: a row per entry that opens its address again
// on the road it was fetched on, and a button that empties the whole history after a question. It reads the
// history at every build and takes every command text.
class MHistoryManPage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;
};
