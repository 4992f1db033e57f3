#pragma once

#include "ui/bar/MScrollAbleListWin.h"

#include "render/gfx/IImageObject.h"

#include <memory>

// The window list that pops up above the command bar: one row per open window ("number.title", a close box)
// and a last row that opens a new window. Rebuilt from GetWindowRoster every time it is asked to show, and
// offered every window's commands first. Owns the rows' three images. UI thread only.
class MWindowListWin : public MScrollAbleListWin
{
public:
    // Hidden, with an empty rectangle.
    MWindowListWin();

    // Above the command bar while that is visible (else at the available bottom), as high as its rows but
    // not above the available top.
    void Layout(const RECT& available, bool force) override;
    // The command bar's window button shows the state; the stroke is forgotten and the view repainted.
    void SetVisible(bool visible) override;
    // The row selection is cleared first.
    int OnPenDown(POINT point, IUINotify* notify) override;
    // The theme change (images made again, -1), the window-list command (rebuilt and shown, 1), keys while
    // shown; anything else -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The content filled with the window list's background.
    void DrawBackground(MDrawContext* surface) override;
    LPCWSTR GetClassName() const override { return u"MWindowListWin"; }

    // The rows of the windows open now; the last row selected.
    void Rebuild();

private:
    void LoadImages();
    void LendImages();

    int m_rowsHeight = 0;
    RECT m_available = {};
    std::unique_ptr<IImageObject> m_closeImage;
    std::unique_ptr<IImageObject> m_pressedCloseImage;
    std::unique_ptr<IImageObject> m_markerImage;
};
