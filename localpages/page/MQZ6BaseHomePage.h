#pragma once

#include "localpages/kit/MLocalPage.h"

// The browser's own start page once the first-run check has run ("ext:page:homepage"): the product logo, the
// search and address rows and the recent history, all server page modules. It takes every command text, so
// none reaches the reload verb or the window while it is current.
class MQZ6BaseHomePage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override { return 1; }
    void BuildPage(MTypeSet* typesetter) override;
};
