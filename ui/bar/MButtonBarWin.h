#pragma once

#include "ui/bar/MBarBtn.h"

#include "base/thread/RefPtr.h"
#include "render/zone/MBtnBar.h"
#include "render/zone/MWindowView.h"

#include <vector>

class CDLinkList;

// A button set: the argument of WindowCommand::kSetButtons and of MButtonBarWin::SetButtons. The rows' type
// is 0 normal, 2 text only (the icon is ignored), 4 disabled (drawn, never pressed or activated); other types
// count as 0.
struct MBtnSet
{
    static constexpr int kTypeTextOnly = 2;
    static constexpr int kTypeDisabled = 4;

    const MBtnRow* rows = nullptr;
    int count = 0;
};

// A strip of bar buttons drawn around the page (command, soft-key, search, input and side bars, the window
// list): a bar view that owns an ordered row of buttons, lays them out along its docked edge, paints them
// into its back buffer and turns pen events into presses and activations. The pressed button is one of the
// listed ones and holds no reference of its own. UI thread only.
class MButtonBarWin : public MWindowView, public ILayoutAbleList
{
public:
    static constexpr int kMinThickness = 18;

    // Docked at the bottom, no buttons, thickness 18, tracking the pen.
    MButtonBarWin();

    // The strip of the available rectangle along the dock side, bar height thick for top and bottom, bar
    // width for left and right; the whole rectangle when not docked.
    void Layout(const RECT& available, bool force) override;
    // Docked top or bottom: a spread row with margin 2, each button at most a fifth of the width wide;
    // docked left or right: a column; not docked, the layouter's defaults.
    void LayoutContent(const RECT& content) override;
    // The background, then every button with the bar's active state.
    void DrawContent(MDrawContext* surface) override;
    // Outside the bar 0; inside 1, even over a gap or a disabled button. The enabled button under the pen is
    // pressed (tracking the pen) or activated at once (not tracking).
    int OnPenDown(POINT point, IUINotify* notify) override;
    // Leaving the pressed button cancels the press for good. Always 0, so the window's own move handling
    // runs.
    int OnPenMove(POINT point, IUINotify* notify) override;
    // Outside the bar 0; inside 1. Over the still-pressed button: OnButtonClicked, and unless it handled the
    // click, the button's pen-up (which activates it).
    int OnPenUp(POINT point, IUINotify* notify) override;
    // WindowCommand::kSetButtons: SetButtons with the set and 1; anything else -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The bar's line, then its buttons one level deeper.
    void Dump(CString& out, int level) override;
    LPCWSTR GetClassName() const override { return u"MButtonBarWin"; }

    // After every change of the whole row; here nothing.
    virtual void OnButtonsChanged();
    // The content item's link list (through the runtime hub) as buttons; 0 without hub, item or links.
    virtual int SetButtonsFromContentItem(const CString& itemName, const CString& currentUrl);
    // One button a link: the label its label, the name its address (run as a command text), its image with
    // the built-in images' key colour; the link of the current address is pressed. An empty list changes
    // nothing and answers 0.
    virtual int SetButtonsFromLinkList(const CDLinkList& links, const CString& currentUrl);
    // One button a row, its image from the row's built-in image slot; null removes every button. Answers 1.
    virtual int SetButtons(const MBtnSet* set);
    // Called on pen up over the pressed button; non-zero when the bar handled the click. Here 0.
    virtual int OnButtonClicked(MBarBtn* button);
    // Thickness 18 at least, raised to the largest preferred width and height of the buttons.
    virtual void UpdateBarSize();
    // The bar's background pair split at half the height, and its two edge lines at the top.
    virtual void DrawBackground(MDrawContext* surface);

    // Appends the button and raises the bar's thickness to its size.
    void AddButton(zentlib::RefPtr<MBarBtn> button);
    void RemoveAllButtons();
    // Null outside 0 to count - 1.
    MBarBtn* GetButton(int index) const;
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // Puts the button in place of button index and answers the old one; null, and nothing changes, for an
    // invalid index.
    zentlib::RefPtr<MBarBtn> ReplaceButton(int index, zentlib::RefPtr<MBarBtn> button);
    // The first button whose name is the text (when not null) or whose command is the command (when not
    // -1); -1 when none.
    int FindButton(LPCWSTR name, int command) const;
    void SetSelected(int index, bool selected);
    int GetSelectedIndex() const;
    void ClearSelection();
    // Selects the button of that name alone; nothing changes when it is the one selected already.
    void SelectByName(LPCWSTR name);
    // With true the pressed button before is released first.
    void SetPressedAt(int index, bool pressed);
    void ReleaseAllPressed();
    // The first button whose rectangle holds the screen point, or null.
    MBarBtn* HitTest(POINT point);
    // Content taller than the bar scrolls so that the button is inside it: going up its top at the bar's
    // top, going down its bottom at the bar's bottom.
    void EnsureVisible(int index, bool upward);

    void SetTrackPen(bool track) { m_trackPen = track; }
    bool GetTrackPen() const { return m_trackPen; }
    MBarBtn* GetPressedButton() const { return m_pressed; }
    int GetBarWidth() const { return m_barWidth; }
    int GetBarHeight() const { return m_barHeight; }

    // ILayoutAbleList: the buttons.
    int GetCount() override { return GetButtonCount(); }
    ILayoutAble* GetItem(int index) override { return m_buttons[static_cast<size_t>(index)].Get(); }

protected:
    void SetBarSize(int width, int height);
    // The pressed button is released and forgotten.
    void DropPressed();

private:
    // The buttons are complete: OnButtonsChanged, UpdateBarSize, Relayout.
    void ButtonsReplaced();
    POINT ToContent(POINT point);

    int m_barWidth = 10;
    int m_barHeight = 10;
    bool m_trackPen = true;
    MBarBtn* m_pressed = nullptr;
    std::vector<zentlib::RefPtr<MBarBtn>> m_buttons;
};
