#pragma once

#include "localpages/kit/MLocalPage.h"

// The base of the pages shown in a dialog window rather than in a browser window. The window either fills
// itself with the page or anchors it, sized to its content, at its bottom.
class MDlgPage : public MLocalPage
{
public:
    virtual bool FillsWindow() const { return false; }
};
