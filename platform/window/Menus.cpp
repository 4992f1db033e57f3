/*
 * Offers the menu calls as thin wrappers over the menu store, turning its empty or false results
 * into the error codes and -1 values callers expect. Calls that name an item by id or position
 * first find its place, then read or change it there; by id the place may lie in a submenu.
 */
#include "platform/window/Menus.h"

#include "platform/window/detail/MenuStore.h"

using namespace tovix::window;

namespace
{

constexpr UINT kEnableBits = MF_GRAYED | MF_DISABLED;

BOOL InvalidMenu()
{
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
}

std::optional<MenuItem> ItemAt(HMENU menu, int position)
{
    auto items = MenuItems(menu);
    if (!items || position < 0 || static_cast<std::size_t>(position) >= items->size())
        return std::nullopt;
    return (*items)[static_cast<std::size_t>(position)];
}

} // namespace

HMENU CreatePopupMenu()
{
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu)
{
    return DeleteMenu(menu) ? TRUE : InvalidMenu();
}

BOOL IsMenu(HMENU menu)
{
    return IsMenuHandle(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item)
{
    // As a position the largest UINT lies past the end of the list, which makes the insertion an
    // append.
    return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, item);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item)
{
    const std::optional<MenuItem> made = MakeMenuItem(flags, id, item);
    // Checked before the search by id, so a bad menu gives ERROR_INVALID_MENU_HANDLE and an
    // unknown id gives ERROR_INVALID_PARAMETER.
    if (!made || !IsMenuHandle(menu))
        return InvalidMenu();
    if (flags & MF_BYPOSITION)
        return InsertItem(menu, position, *made) ? TRUE : InvalidMenu();
    const std::optional<ItemPlace> place = FindItem(menu, position, MF_BYCOMMAND);
    if (!place)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return InsertItem(place->menu, place->position, *made) ? TRUE : InvalidMenu();
}

int GetMenuItemCount(HMENU menu)
{
    auto items = MenuItems(menu);
    if (!items)
    {
        InvalidMenu();
        return -1;
    }
    return static_cast<int>(items->size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    const std::optional<MenuItem> item = ItemAt(menu, position);
    return item && !item->Submenu() ? static_cast<UINT>(item->id) : static_cast<UINT>(-1);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const std::optional<MenuItem> item = ItemAt(menu, position);
    return item ? item->Submenu() : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    const std::optional<ItemPlace> place = FindItem(menu, item, check);
    // `check` carries both the way to look up the item and its new state; the MF_CHECKED mask
    // picks out the state.
    const std::optional<UINT> previous = place ? ChangeItemFlags(*place, MF_CHECKED, check) : std::nullopt;
    return previous ? (*previous & MF_CHECKED) : static_cast<DWORD>(-1);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    const std::optional<ItemPlace> place = FindItem(menu, item, enable);
    const std::optional<UINT> previous = place ? ChangeItemFlags(*place, kEnableBits, enable) : std::nullopt;
    // An item that was only grayed answers 1, an enabled one 0 and a missing one -1, so 0 does not
    // mean failure.
    return previous ? static_cast<BOOL>(*previous & kEnableBits) : -1;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    const std::optional<ItemPlace> place = FindItem(menu, item, flags);
    // An empty mask changes nothing, so this call just reads the flags.
    const std::optional<UINT> state = place ? ChangeItemFlags(*place, 0, 0) : std::nullopt;
    return state ? *state : static_cast<UINT>(-1);
}
