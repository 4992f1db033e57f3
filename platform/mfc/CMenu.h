#pragma once

// The class library's menu object: a C++ object bound to one popup menu of the phone. A menu whose items are
// owner-drawn is measured and drawn by its object (MeasureItem, DrawItem) when the popup is shown through the
// object's TrackPopupMenu with a library window as its owner: the window's default handling of WM_MEASUREITEM
// and WM_DRAWITEM finds the object of the menu that holds the item.

#include "platform/window/Menus.h"

class CWnd;

class CMenu
{
public:
    CMenu() = default;
    // Destroys the menu when one is still bound.
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The object bound to the menu; null for a menu made otherwise or unbound.
    static CMenu* FromHandlePermanent(HMENU menu);

    // Makes a popup menu bound to this object (which must have none); FALSE when none can be made.
    BOOL CreatePopupMenu();
    // Binds an existing menu; FALSE when the object has one or the handle is no menu.
    BOOL Attach(HMENU menu);
    // Unbinds the menu and answers it; null when none was bound.
    HMENU Detach();
    // Destroys the bound menu (and its submenus); FALSE when none is bound.
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr);
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    int GetMenuItemCount() const;
    // Shows the menu for the window (its owner) as ::TrackPopupMenu does.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    // Owner-drawn items; the base does nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT draw);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);

    // A library window's default handling of WM_MEASUREITEM and WM_DRAWITEM: hands a menu item's message to
    // the object of its menu (a measure to the menu of the shown popups that holds the item). TRUE when an
    // object took it.
    static BOOL HandleOwnerDraw(UINT message, LPARAM lParam);

    HMENU m_hMenu = nullptr;

private:
    void Bind(HMENU menu);
    void Unbind();
};
