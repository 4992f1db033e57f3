#pragma once

#include "localpages/kit/MLocalPage.h"

class MInputBarWin;

// The address entry as a page ("ext:page:urlinput"): an input bar at the top and the typed addresses below
// it, newest first. A row copies its address into the bar; OK or a submit from the bar opens the bar's text.
class MURLInputPage : public MLocalPage
{
public:
    // "ok" opens the bar's text as a guess; "set:TEXT" puts TEXT in the bar (1); -1 for other verbs.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // A text submitted from the bar is recorded as typed and opened after the page is gone (1); -1 otherwise.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

    // Blanks at both ends go and full-width full stops become ".".
    static CString CleanAddress(const CString& text);

private:
    // The page's zone list holds the bar.
    MInputBarWin* m_bar = nullptr;
};
