#pragma once

#include "localpages/kit/MExtButtonControl.h"

// The rounded button of dialog pages, three quarters of its row wide, in the skin's dialog-button colours.
class MDlgButton : public MExtButtonControl
{
public:
    // As the base's, but the font defaults to the bold UI font and the row is the font's height and 6 (4 on
    // a narrow screen).
    void Init(const CString& title, const CString& link, MFont* font, IImageObject* icon,
              std::unique_ptr<MBrush> brush) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // A line's width, twice the font's height.
    void GetPreferredSize(SIZE& out) const override;
};
