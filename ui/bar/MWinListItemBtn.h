#pragma once

#include "ui/bar/MBarBtn.h"

class MWindowView;

// One open window in the window list: a row with the current-window marker at its left end, the title, and
// a close box at its right end. The list owns the three images and outlives its rows.
class MWinListItemBtn : public MBarBtn
{
public:
    // owner: the window list. The normal UI font.
    explicit MWinListItemBtn(MWindowView* owner);

    void Setup(bool current, IImageObject* closeImage, IImageObject* pressedCloseImage, IImageObject* marker);
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }

    // The marker square at the left end and the close square at the right, each as wide as the row is high.
    void SetRect(const RECT& rect) override;
    // (0, twice the font height): the list's layouter gives the full width.
    void GetSize(SIZE* size) override;
    // Released, both parts are too.
    void SetPressed(bool pressed) override;
    void UpdateFont() override;
    // Nothing without both close images. Highlighted while pressed, selected or in an active list.
    void Paint(MDrawContext* surface, bool active) override;
    // Presses the close box when the point is in it, else the body; answers 1.
    int OnPenDown(POINT point) override;
    // Leaving the close box releases it for good (the list repaints at once); moving in it drops a body
    // press. Answers 1.
    int OnPenMove(POINT point) override;
    // Close box: posts closing the window and then showing the list again. Body: the current window's row
    // hides the list, another's switches to its window (sent). Answers 1 for either, else 0.
    int OnPenUp(POINT point) override;
    void OnCancel() override;
    // The button's, then the window index and the row's state.
    void DumpState(CString& out) override;
    LPCWSTR GetClassName() const override { return u"MWinListItemBtn"; }

    const RECT& GetCloseRect() const { return m_closeRect; }
    bool IsClosePressed() const { return m_closePressed; }

private:
    MWindowView* m_owner;
    IImageObject* m_closeImage = nullptr;
    IImageObject* m_pressedCloseImage = nullptr;
    IImageObject* m_marker = nullptr;
    bool m_current = false;
    bool m_closePressed = false;
    bool m_bodyPressed = false;
    RECT m_closeRect = {};
    RECT m_markerRect = {};
    int m_index = 0;
};

// The window list's last row: a framed button across the list.
class MWinListBottomBtn : public MBarBtn
{
public:
    // The bold UI font.
    MWinListBottomBtn();

    // (0, twice the font height).
    void GetSize(SIZE* size) override;
    void UpdateFont() override;
    // Highlighted while pressed, selected or in an active list: the framed button inset by a sixth of the
    // row each way, its label centred.
    void Paint(MDrawContext* surface, bool active) override;
    LPCWSTR GetClassName() const override { return u"MWinListBottomBtn"; }
};
