#include "ui/menu/MenuItemExecute.h"

#include "base/thread/MUIBridge.h"
#include "contracts/MMenuItemList.h"

int ExecuteMenuItem(const MMenuItem& item, IUINotify*)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    // NOTE: a post the UI application object refuses (every record in use) ran nothing, so it is not
    // answered as done.
    if (item.command >= 1)
        return bridge.PostCommand(static_cast<UINT>(item.command), 0) > 0 ? 1 : 0;
    if (!item.commandText.IsEmpty())
        return bridge.PostUrl(item.commandText) > 0 ? 1 : 0;
    return 0;
}

int ExecuteMenuItemById(const MMenuItemList& list, int id, IUINotify* sink)
{
    const int index = list.FindIndex(-1, nullptr, nullptr, id);
    return index < 0 ? -1 : ExecuteMenuItem(*list.GetItem(index), sink);
}
