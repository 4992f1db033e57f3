#pragma once

#include "ui/bar/MBarBtn.h"

// The soft-key bar's clock: the local time as hours and minutes, repainted half a second after every new
// minute begins.
class MTimeBtn : public MBarBtn
{
public:
    // Label "99:99" (only measured: the button is as wide as any time); the normal UI font.
    MTimeBtn();

    // The time centred in the command bar's text colour, then the clock timer armed for the next minute.
    void Paint(MDrawContext* surface, bool active) override;
    LPCWSTR GetClassName() const override { return u"MTimeBtn"; }

    // Milliseconds from a time at this second to half a second into the next minute: 60500 - 1000 x second.
    static UINT GetClockDelay(int second);
};
