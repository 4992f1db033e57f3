#include "platform/shell/BackKey.h"

#include "platform/window/Input.h"
#include "platform/window/Messages.h"

BOOL SHSendBackToFocusWindow(UINT, WPARAM, LPARAM)
{
    const HWND focus = GetFocus();
    if (!focus)
        return FALSE;
    // a key going up has its previous-state and transition bits set
    return PostMessageW(focus, WM_KEYDOWN, VK_BACK, 1) &&
           PostMessageW(focus, WM_KEYUP, VK_BACK, static_cast<LPARAM>(0xC0000001u));
}
