#pragma once

class IUINotify;
class MMenuItemList;
struct MMenuItem;

// Posts the item's command number when it is 1 or more, else its command text when that is not empty, and
// answers 1; 0 when it has neither or the post is refused (nothing runs). The sink is not used.
int ExecuteMenuItem(const MMenuItem& item, IUINotify* sink);
// Runs the list's item with the id (ExecuteMenuItem): 1, or -1 when no item has it.
int ExecuteMenuItemById(const MMenuItemList& list, int id, IUINotify* sink);
