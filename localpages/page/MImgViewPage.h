#pragma once

#include "localpages/kit/MLocalPage.h"

// One image file of the device at its natural size, zoomed rather than laid out again
// ("ext:page:imgview", the full path as "path"). A sideways swipe steps to the previous or next image of the
// same folder; the current file lives in the session, so it survives the rebuild.
class MImgViewPage : public MLocalPage
{
public:
    // Takes every text.
    int DoUrl(LPCWSTR, IUINotify*) override { return 1; }
    // The swipe commands step (1); -1 for the rest.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    // Past the last or first image nothing changes.
    void Step(bool next);
};
