#pragma once

class MMenuItemList;

// The windows menu (ui/menu/WindowListItems.h) of the window manager's windows.
void AddWindowListItems(MMenuItemList& list, bool withNewWindow);
