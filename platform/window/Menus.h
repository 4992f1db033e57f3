#pragma once

// The phone's popup menus: menus of items made and changed by handle, shown over every window by
// TrackPopupMenu, which runs until the user chooses an item or closes the menu. Menus belong to the process;
// a menu is shown and its owner-drawn items drawn on the calling thread.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinTypes.h"

// Item flags (AppendMenuW, InsertMenuW) and states (CheckMenuItem, EnableMenuItem).
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_OWNERDRAW = 0x100;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_TOPALIGN = 0x0;
constexpr UINT TPM_CENTERALIGN = 0x4;
constexpr UINT TPM_RIGHTALIGN = 0x8;
constexpr UINT TPM_VCENTERALIGN = 0x10;
constexpr UINT TPM_BOTTOMALIGN = 0x20;
constexpr UINT TPM_RETURNCMD = 0x100;

// Owner-drawn items.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;

// lParam of WM_MEASUREITEM: the owner fills in the item's size.
struct MEASUREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID; // the item's id; for an item that opens a submenu, the submenu's handle
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData; // what the item was appended with
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// lParam of WM_DRAWITEM: the owner draws the item in rcItem of hDC (the popup's client coordinates).
struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState; // ODS_ bits
    HWND hwndItem;  // for a menu: its HMENU
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// An empty popup menu; NULL when none can be made.
HMENU CreatePopupMenu();
// Destroys the menu and the submenus its items open; FALSE with ERROR_INVALID_MENU_HANDLE for a handle that
// is no menu (or one destroyed already).
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Appends an item: MF_STRING with its text, MF_SEPARATOR, MF_POPUP with the submenu's handle as its id,
// MF_OWNERDRAW with `item` kept as the item's data (not read); MF_CHECKED, MF_GRAYED and MF_DISABLED set its
// state. FALSE with ERROR_INVALID_MENU_HANDLE for no menu or no submenu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item);
// The same, before the item at `position` (MF_BYPOSITION; past the end appends) or before the item whose id
// is `position` (MF_BYCOMMAND, submenus searched too; FALSE when none has it).
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
// -1 with ERROR_INVALID_MENU_HANDLE for no menu.
int GetMenuItemCount(HMENU menu);
// The id of the item at the position; -1 for a submenu item or no item there.
UINT GetMenuItemID(HMENU menu, int position);
// The submenu the item at the position opens, or NULL.
HMENU GetSubMenu(HMENU menu, int position);
// The item by id (MF_BYCOMMAND, submenus searched too) or position (MF_BYPOSITION) gets MF_CHECKED or
// MF_UNCHECKED; answers its previous state, or (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// The same for MF_ENABLED, MF_GRAYED and MF_DISABLED; answers the previous ones.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// MF_ bits of the item's kind and state; (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Shows the menu with its corner at (x, y) as the TPM_ alignment says (kept on the screen), and runs the
// calling thread's messages (and what other threads send it) until the menu closes. The owner measures and
// draws the owner-drawn items (WM_MEASUREITEM as each popup opens, WM_DRAWITEM as it paints). The pen
// highlights items and opens the submenu of the item under it; lifting it on an item that is enabled chooses
// it, when it went down on the menu (a pen held down as the menu shows chooses nothing); a pen down outside
// every popup closes the menu. Up and down move the highlight, right or Return opens a submenu, left and
// Escape close the innermost popup, Return chooses. With TPM_RETURNCMD it answers the chosen id, or 0 when
// none was chosen; otherwise it posts WM_COMMAND with the id to the owner when one was chosen and answers
// TRUE. 0 with ERROR_INVALID_MENU_HANDLE or ERROR_INVALID_WINDOW_HANDLE for no menu or no owner; 0 when
// WM_QUIT comes, which is posted again.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
