#pragma once

#include "platform/mfc/CString.h"

#include <vector>

class MMenuItemList;

// The windows menu of the tab bar and the base listener: "Новое окно" when asked, then, while more than one
// window is open, one item per window (switching to it, the current one checked) and "Закрыть окно". The
// windows are given as their titles, in order, and the current one's index (the window manager's:
// ui/window/WindowManagerListItems.h).
void AddWindowListItems(MMenuItemList& list, bool withNewWindow, const std::vector<CString>& titles,
                        int current);
