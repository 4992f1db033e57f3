/*
 * Keeps the process's menus in one table from handle to item list, with one mutex around it. A
 * submenu is an entry of its own, and the item that opens it holds its handle as a number, so
 * lookup and deletion follow handles from menu to menu. The functions outside the unnamed
 * namespace take the lock themselves and must not be called with it held, because std::mutex is
 * not recursive. The helpers that take a Store expect it to be held already.
 */
#include "platform/window/detail/MenuStore.h"

#include "platform/window/Menus.h"

#include <map>
#include <mutex>

namespace tovix::window
{
namespace
{

struct Store
{
    std::mutex lock;
    std::map<HMENU, std::vector<MenuItem>> menus;
    // Handles are never reused, so a stale one stays invalid.
    std::uintptr_t next = 0x40000;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Searches in item order and enters each submenu before going on: in a menu of item 5, a submenu
// holding item 7, and another item 7, looking for 7 answers position 0 of the submenu. An item
// that opens a submenu is not matched itself, since its id is a handle, and separators never
// match.
std::optional<ItemPlace> FindById(Store& store, HMENU menu, UINT id)
{
    auto found = store.menus.find(menu);
    if (found == store.menus.end())
        return std::nullopt;
    for (std::size_t position = 0; position < found->second.size(); ++position)
    {
        const MenuItem& item = found->second[position];
        if (HMENU submenu = item.Submenu())
        {
            if (auto inner = FindById(store, submenu, id))
                return inner;
        }
        else if (!item.IsSeparator() && item.id == id)
            return ItemPlace{menu, position};
    }
    return std::nullopt;
}

void DeleteLocked(Store& store, HMENU menu)
{
    auto found = store.menus.find(menu);
    if (found == store.menus.end())
        return;
    // The items are moved out because erasing the entry destroys its vector. Erasing before the
    // descent also means that a submenu reached a second time is simply not found.
    const std::vector<MenuItem> items = std::move(found->second);
    store.menus.erase(found);
    for (const MenuItem& item : items)
        if (HMENU submenu = item.Submenu())
            DeleteLocked(store, submenu);
}

} // namespace

HMENU MenuItem::Submenu() const
{
    return (flags & MF_POPUP) ? reinterpret_cast<HMENU>(id) : nullptr;
}

bool MenuItem::IsSeparator() const
{
    return (flags & MF_SEPARATOR) != 0;
}

bool MenuItem::IsEnabled() const
{
    return (flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

std::optional<MenuItem> MakeMenuItem(UINT flags, UINT_PTR id, LPCWSTR item)
{
    MenuItem made;
    made.flags = flags & ~MF_BYPOSITION;
    made.id = id;
    // IsMenuHandle takes the store's lock, so items are made before InsertItem locks it.
    if (flags & MF_POPUP && !IsMenuHandle(reinterpret_cast<HMENU>(id)))
        return std::nullopt;
    // For an owner-drawn item the pointer is the program's own value and is kept unread; only
    // otherwise is it copied as text.
    if (flags & MF_OWNERDRAW)
        made.data = reinterpret_cast<ULONG_PTR>(item);
    else if (!(flags & MF_SEPARATOR) && item)
        made.text = item;
    return made;
}

HMENU NewMenu()
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    const HMENU menu = reinterpret_cast<HMENU>(store.next++);
    store.menus[menu];
    return menu;
}

bool IsMenuHandle(HMENU menu)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    return store.menus.contains(menu);
}

bool DeleteMenu(HMENU menu)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    if (!store.menus.contains(menu))
        return false;
    DeleteLocked(store, menu);
    return true;
}

std::optional<std::vector<MenuItem>> MenuItems(HMENU menu)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto found = store.menus.find(menu);
    if (found == store.menus.end())
        return std::nullopt;
    return found->second;
}

bool InsertItem(HMENU menu, std::size_t position, const MenuItem& item)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto found = store.menus.find(menu);
    if (found == store.menus.end())
        return false;
    std::vector<MenuItem>& items = found->second;
    // A position past the end is cut to the size: with 3 items, 9 inserts at 3, which appends.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(position, items.size())), item);
    return true;
}

std::optional<ItemPlace> FindItem(HMENU menu, UINT item, UINT flags)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    if (!(flags & MF_BYPOSITION))
        return FindById(store, menu, item);
    auto found = store.menus.find(menu);
    if (found == store.menus.end() || item >= found->second.size())
        return std::nullopt;
    return ItemPlace{menu, item};
}

std::optional<UINT> ChangeItemFlags(const ItemPlace& place, UINT mask, UINT bits)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto found = store.menus.find(place.menu);
    // The lock was free since FindItem gave this place, so the menu may be gone or shorter by now.
    if (found == store.menus.end() || place.position >= found->second.size())
        return std::nullopt;
    MenuItem& item = found->second[place.position];
    const UINT previous = item.flags;
    // Flags 0x13 with mask 0x3 and bits 0x1 become 0x11, and 0x13 is answered.
    item.flags = (item.flags & ~mask) | (bits & mask);
    return previous;
}

} // namespace tovix::window
