#pragma once

#include "localpages/kit/MLocalPage.h"

// The short-key page ("ext:page:shortkeyset"): the single-press action of the keys "0" to "*", the
// combination window and the combination action of every key. "ok" saves the map and leaves, "reset"
// restores and saves the standard bindings and rebuilds the page.
class MShortKeySetPage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void Save();
    // The selected index of the select, or -1 when the page has none.
    int SelectedIndex(const CString& id);
};
