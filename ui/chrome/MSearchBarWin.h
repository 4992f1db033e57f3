#pragma once

#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MEditBarBtn.h"

// The find-in-page strip of a Pocket PC: a find button (it toggles the bar), a text field that starts with
// the newest find text, and buttons for the previous and the next match. While it is shown the page
// highlights the field's text, following the typing. Created hidden, docked at the bottom. UI thread only.
class MSearchBarWin : public MButtonBarWin
{
public:
    static constexpr int kFindSlot = 64;
    static constexpr int kNextSlot = 65;
    static constexpr int kPreviousSlot = 66;

    MSearchBarWin();

    // The visible flag, and the current page is no dialog page.
    bool IsVisible() override;
    // Hiding ends the field's editing first. Then the page highlights the field's text (showing) or nothing
    // (hiding).
    void SetVisible(bool visible) override;
    // The bar's pen up; a pen lifted outside it ends the field's editing.
    int OnPenUp(POINT point, IUINotify* notify) override;
    // The box's text changes go to the field and move the highlight, answering -1 so that the edit listener
    // sees them too; the theme change makes the images again (-1); other commands go to the field while the
    // bar is shown, else -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The arrow buttons find the field's text forwards or backwards (1); other buttons 0.
    int OnButtonClicked(MBarBtn* button) override;
    // The search bar's fill and its two top lines.
    void DrawBackground(MDrawContext* surface) override;
    LPCWSTR GetClassName() const override { return u"MSearchBarWin"; }

    MEditBarBtn* GetField() const { return m_field.Get(); }

private:
    void LoadImages();
    // The highlight command with the field's text, null for an empty text or when clearing.
    void Highlight(bool show);

    zentlib::RefPtr<MBarBtn> m_find;
    zentlib::RefPtr<MEditBarBtn> m_field;
    zentlib::RefPtr<MBarBtn> m_previous;
    zentlib::RefPtr<MBarBtn> m_next;
};
