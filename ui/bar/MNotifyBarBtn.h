#pragma once

#include "ui/bar/MBarBtn.h"

// The soft-key bar's loading status: the current window's status text with 0 to 7 trailing dots over its
// progress. While it paints it keeps the status-dots timer running; each tick that reaches its bar counts a
// dot.
class MNotifyBarBtn : public MBarBtn
{
public:
    static constexpr UINT kDotsInterval = 501;

    // The normal UI font.
    MNotifyBarBtn();

    // Nothing without a current window or its status. Otherwise the dots timer is armed with this button as
    // its parameter, and the band from top + 2 to bottom - 1 shows the status background, the progress
    // (above 100 or negative: all of it) in the two progress brushes, and the text from left + 5.
    void Paint(MDrawContext* surface, bool active) override;
    // The button's, then the dot count.
    void DumpState(CString& out) override;
    LPCWSTR GetClassName() const override { return u"MNotifyBarBtn"; }

    void IncrementDots() { ++m_dots; }
    int GetDots() const { return m_dots; }

private:
    int m_dots = 0;
};
