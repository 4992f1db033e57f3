#pragma once

#include "platform/mfc/CCommandBar.h"

// The native text-input bar of the frame: its menu pastes, copies and opens the text input, its right soft
// key ends the input (all posted through the UI bridge); its other ids run the main menu's items. On
// a device that is not a Pocket PC it turns the soft keys' hot keys into soft-key commands, once per press.
// UI thread.
class CInputCommandBar : public CCommandBar
{
public:
    // The menu bar's resource, registered on first use.
    static constexpr UINT kMenuBarResource = 106;

    CInputCommandBar() = default;

    // Makes the bar on the parent; on platform kinds 1, 2 and 4 with its menu bar. FALSE when the bar
    // cannot be made.
    BOOL Create(CWnd* parent);

    // Pen messages end the pen tracking first; the soft keys' hot keys go out as soft-key commands (a
    // device that is not a Pocket PC). Answers FALSE for both, so they go on to their windows.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Its soft keys' hot keys go with its window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
