#pragma once

#include "ui/bar/MButtonBarWin.h"

// The Pocket PC's command bar at the foot of every window: a row of image buttons given as button sets by
// the chrome set. Its window button shows the number of open windows; the hardware soft keys run the actions
// the settings chose for them. UI thread only.
class MCmdBarWin : public MButtonBarWin
{
public:
    static constexpr int kWindowsIcon = 15;

    // Docked at the bottom, no buttons; the window-count button is made and kept for the bar's life.
    MCmdBarWin();
    ~MCmdBarWin() override;

    // In screen modes 1 and 3 the buttons show the image above the label in portrait and the image only in
    // landscape. Two buttons sit at the two ends; more in the button bar's row.
    void LayoutContent(const RECT& content) override;
    // Hidden while the native input command bar is shown; the bar's own flag is not asked.
    bool IsVisible() override;
    // Soft key released (1 for VK_F1 and VK_F2), refresh of the window count, highlight and its removal
    // (1), a button set (1); anything else -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The set's window button becomes the window-count button, showing the window count.
    void OnButtonsChanged() override;
    // The button bar's thickness, at least the screen mode's minimum height.
    void UpdateBarSize() override;
    LPCWSTR GetClassName() const override { return u"MCmdBarWin"; }

    MWinBarBtn* GetWindowCountButton() const { return m_windowCount.Get(); }

private:
    // Both soft keys activate the two buttons of a two-button set; otherwise each sends the command of the
    // soft-key choice the settings name for it.
    void OnSoftKey(UINT key);
    bool IsPortrait() const;
    static int WindowCount();

    zentlib::RefPtr<MWinBarBtn> m_windowCount;
};
