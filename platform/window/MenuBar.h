#pragma once

// The phone's soft-key menu bar (SHCreateMenuBar): a bar across the foot of the screen, above its parent
// window, that shows the labels of the two soft keys. A soft key either sends its command or opens its popup
// of items; the chosen command reaches the parent as a posted WM_COMMAND (id low, 0 high, lParam 0). The left
// soft key (VK_F1, or a tap on the bar's left half) and the right one (VK_F2, the right half) are sent to the
// bar as WM_KEYDOWN by the window that has the keys (a dialog hands them on). The phone builds a bar from a
// menu-bar resource; here the resources are records registered by id before use.

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

struct MenuBarItem
{
    std::u16string text;
    UINT command = 0;
};

// One soft key: a popup of items when it has any, else its command.
struct MenuBarKey
{
    std::u16string label;
    UINT command = 0;
    std::vector<MenuBarItem> popup;
};

struct MenuBarResource
{
    UINT id = 0;
    MenuBarKey left;
    MenuBarKey right;
};

// Registers (or replaces) the resource of that id, for every thread.
void RegisterMenuBarResource(const MenuBarResource& resource);

struct SHMENUBARINFO
{
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId; // the resource's id
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB; // the bar made
    COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

// Makes the bar of resource nToolBarId for hwndParent (which owns it and so destroys it with itself) and puts
// it in hwndMB; a parent's earlier bar is destroyed first. FALSE with ERROR_INVALID_PARAMETER for no record,
// no parent or an unknown resource.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// The bar of a parent window, or NULL.
HWND SHFindMenuBar(HWND parent);
// The bar's height in pixels (its window is the screen's width, at the screen's foot).
int GetMenuBarHeight();
