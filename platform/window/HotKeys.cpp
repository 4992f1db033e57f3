/*
 * Keeps the hot keys of the process in one table guarded by its own mutex. RegisterHotKey appends,
 * so the order of the table is the order of registration, and HotKeysOf reads it backwards to put
 * the latest first. A window and an id together identify an entry.
 */
#include "platform/window/HotKeys.h"

#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/detail/HotKeyTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{

struct Table
{
    std::mutex lock;
    std::vector<tovix::window::HotKey> keys; // the latest last
};

Table& TheTable()
{
    static Table* table = new Table(); // windows may go at any time up to the process's end
    return *table;
}

} // namespace

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    // Checked before the table is locked, so the two locks are not nested.
    if (!IsWindow(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // Registering the same id again replaces the entry and makes it the latest.
    std::erase_if(table.keys,
                  [&](const tovix::window::HotKey& key) { return key.window == window && key.id == id; });
    table.keys.push_back({window, id, modifiers, virtualKey});
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return std::erase_if(table.keys, [&](const tovix::window::HotKey& key)
                         { return key.window == window && key.id == id; }) != 0
               ? TRUE
               : FALSE;
}

namespace tovix::window
{

// Returns copies, so the caller can act on them without holding the table's lock; empty when no
// window has the key.
std::vector<HotKey> HotKeysOf(UINT virtualKey)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    std::vector<HotKey> found;
    for (auto key = table.keys.rbegin(); key != table.keys.rend(); ++key)
        if (key->virtualKey == virtualKey)
            found.push_back(*key);
    return found;
}

} // namespace tovix::window
