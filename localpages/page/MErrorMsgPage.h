#pragma once

#include "localpages/kit/MLocalPage.h"

// The page of name/value details ("ext:page:errormsg:", "ext:page:httperror:"): every parameter of its text,
// in order, as a line "name: value" with the name in red. It takes every command text and does nothing with
// it.
class MErrorMsgPage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override { return 1; }
    void BuildPage(MTypeSet* typesetter) override;
};
