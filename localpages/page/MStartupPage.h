#pragma once

#include "localpages/kit/MLocalPage.h"

// The welcome page that ends the first-run check ("ext:page:startuppage:" and the outcome): "ok" greets and
// links the help page; any other outcome shows the network error with the carriers' service numbers. Its one
// button goes to the start page. It takes every command text.
class MStartupPage : public MLocalPage
{
public:
    explicit MStartupPage(const CString& outcome) : m_outcome(outcome) {}

    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The context menu of the focused link on the greeting (a PageMenuRequest); -1 for anything else.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void BuildGreeting(MTypeSet* typesetter);
    void BuildNetworkError(MTypeSet* typesetter);

    CString m_outcome;
};
