#pragma once

#include "localpages/kit/MLocalPage.h"

// The favourites manager ("ext:page:fav2", "ext:page:favman"): the favourites list module and, when it was
// opened for a page ("url", "title", "wap"), a button that adds that page to the favourites.
class MFavManPage : public MLocalPage
{
public:
    // "ext:script:addcurfav" asks for the favourite edit page of the page it was opened for, then reloads.
    // Every text answers -1, so that the list module and the window's other handlers see it too.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;
};
