#pragma once

#include "localpages/kit/MLocalPage.h"

// The properties of a page ("ext:page:properpage:"): the addresses of the page, of its focused image and of
// its focused link ("pageurl", "imgurl", "linkurl"; a missing one is empty), each a link to itself, and menu
// entries that put each into the clipboard. It takes every command text, so the base's reload never runs.
class MProperyPage : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;
};
