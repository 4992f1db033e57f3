#pragma once

// The process's menus by handle, shared by the menu calls and the popup that shows them.

#include "platform/win/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace tovix::window
{

struct MenuItem
{
    UINT flags = 0;      // MF_ kind and state bits
    UINT_PTR id = 0;     // for MF_POPUP the submenu's handle
    std::u16string text; // MF_STRING only
    ULONG_PTR data = 0;  // MF_OWNERDRAW only

    HMENU Submenu() const;
    bool IsSeparator() const;
    bool IsEnabled() const;
    // The id an owner-drawn item's messages carry: the submenu's handle for a submenu item.
    UINT MessageId() const { return static_cast<UINT>(id); }
};

// The item from AppendMenuW's arguments; nullopt when a submenu item names no menu.
std::optional<MenuItem> MakeMenuItem(UINT flags, UINT_PTR id, LPCWSTR item);

HMENU NewMenu();
bool IsMenuHandle(HMENU menu);
// False when the handle is no menu; the submenus of its items go too.
bool DeleteMenu(HMENU menu);
// A copy of the menu's items; nullopt for no menu.
std::optional<std::vector<MenuItem>> MenuItems(HMENU menu);
// Inserts before `position` (past the end: appends); false for no menu.
bool InsertItem(HMENU menu, std::size_t position, const MenuItem& item);

// Where an item lies: its menu and position.
struct ItemPlace
{
    HMENU menu = nullptr;
    std::size_t position = 0;
};
// By id (MF_BYCOMMAND, submenus searched depth first) or position (MF_BYPOSITION).
std::optional<ItemPlace> FindItem(HMENU menu, UINT item, UINT flags);
// Replaces the bits of `mask` in the item's flags with those of `bits`; answers the previous flags, nullopt
// when there is no such item.
std::optional<UINT> ChangeItemFlags(const ItemPlace& place, UINT mask, UINT bits);

} // namespace tovix::window
