#pragma once

#include "ui/bar/MButtonBarWin.h"

class MChromeSet;
class MNotifyBarBtn;
class MTimeBtn;

// The Smartphone's soft-key bar ("spbar") at the foot of every window: the left soft key's label at the left
// end, the right one's at the right end, and between them the clock, or the loading status while the current
// window loads. A two-row button set names the two soft keys; any other set puts the default ones back. The
// default right key shows the label the chrome set gives for the current window's state. UI thread only.
class MSPCmdBarWin : public MButtonBarWin
{
public:
    // Named "spbar"; the default keys "Меню" (main menu) and "Назад" (right soft key), the clock and the
    // status button are made and kept for the bar's life; the first three are listed. chrome (not owned, may
    // be null) labels the default right key.
    explicit MSPCmdBarWin(MChromeSet* chrome);
    ~MSPCmdBarWin() override;

    // Left, right and middle.
    void LayoutContent(const RECT& content) override;
    // The bar's flag together with the tools menu bar's setting.
    bool IsVisible() override;
    // The middle and the right label made current (ShowCurrentState).
    void BeforePaint(MDrawContext* surface, IUINotify* notify) override;
    // Soft key released: VK_F1 activates the left button, VK_F2 the right one (1; other keys -1); highlight
    // and its removal (1); a button set (1); anything else -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // While visible: the status dots' tick counts a dot and repaints at once, answering 1 while the current
    // window still loads; the clock's tick repaints at once (1). Anything else 0, which ends its timer.
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter) override;
    // Exactly two rows become the two soft keys (label, name, command; no image); anything else, null
    // included, gives the default keys back. The middle stays. Answers 1.
    int SetButtons(const MBtnSet* set) override;
    LPCWSTR GetClassName() const override { return u"MSPCmdBarWin"; }

    MNotifyBarBtn* GetStatusButton() const { return m_status.Get(); }
    MTimeBtn* GetClockButton() const { return m_clock.Get(); }

private:
    // The middle shows the status while the current window loads and the clock otherwise; the default right
    // key takes a new label from the chrome set. A change relays the bar out.
    void ShowCurrentState();
    bool ShowMiddle(MBarBtn* middle);
    bool ShowRightLabel();
    void PutKeys(zentlib::RefPtr<MBarBtn> left, zentlib::RefPtr<MBarBtn> right);
    static bool CurrentWindowLoads();

    MChromeSet* const m_chrome;
    zentlib::RefPtr<MBarBtn> m_defaultLeft;
    zentlib::RefPtr<MBarBtn> m_defaultRight;
    zentlib::RefPtr<MTimeBtn> m_clock;
    zentlib::RefPtr<MNotifyBarBtn> m_status;
};
