#include "ui/window/WindowManagerListItems.h"

#include "ui/menu/WindowListItems.h"
#include "ui/window/MWinManager.h"

// Apart from the list of titles, so that what builds menus from titles links without the window manager.
void AddWindowListItems(MMenuItemList& list, bool withNewWindow)
{
    MWinManager& windows = MWinManager::GetInstance();
    std::vector<CString> titles;
    for (int index = 0; index < windows.GetCount(); ++index)
        titles.push_back(windows.GetWindowTitle(index));
    AddWindowListItems(list, withNewWindow, titles, windows.GetCurrentIndex());
}
