#pragma once

#include "platform/win/WinTypes.h"

class CDialog;

// What a dialog's helpers work on: the window of the dialog.
class MDlgAssist
{
public:
    virtual ~MDlgAssist() = default;
    virtual HWND GetWindow() const = 0;
};

// A dialog's soft-key menu bar and the placing of its controls.
class MDlgAssister : public MDlgAssist
{
public:
    explicit MDlgAssister(CDialog* dialog) : m_dialog(dialog) {}

    // The window to work on instead of the dialog's (null: the dialog's).
    void SetWindow(HWND window) { m_window = window; }
    HWND GetWindow() const override;

    // The soft-key menu bar of the resource for the window; its handle, or null when it cannot be made.
    HWND CreateMenuBar(UINT resourceId);
    // Keeps the control's top and height. Below 1 percent: across the client area (from the border on).
    // From the left: from the border, `percent` of the client width wide, or `size` when above 0. From the
    // right: from (100 - percent) % of the client width to its right edge, or `size` wide when above 0.
    void PlaceControl(int id, int percent, int size, bool fromLeft);
    // The control over the client area less `margin` on every side.
    void FillClient(int id, int margin);

private:
    HWND m_window = nullptr;
    CDialog* m_dialog;
};
