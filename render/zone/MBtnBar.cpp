/*
 * Builds button tables from static rows, copying the texts so that the items don't depend on the
 * row's strings. Each added row draws a fresh number from one shared atomic counter, so two tables
 * filled on different threads don't end up with the same version.
 */
#include "render/zone/MBtnBar.h"

#include <atomic>
#include <cassert>

namespace
{

// Tables are filled on loading threads as well as on the UI thread.
std::atomic<UINT> g_btnTableVersion{0};

} // namespace

void MBtnItem::GetRow(MBtnRow* row) const
{
    // Borrowed pointers: the row must not be used after the item is gone or its texts change.
    row->label = label.GetString();
    row->name = name.GetString();
    row->command = command;
    row->icon = icon;
    row->type = type;
}

void MBtnBar::AddRows(const MBtnRow* rows)
{
    if (!rows)
        return;
    // Only a null label ends the table; an empty one is still added as a row.
    for (const MBtnRow* row = rows; row->label; ++row)
        AddRow(*row);
}

void MBtnBar::AddRow(const MBtnRow& row)
{
    auto item = std::make_unique<MBtnItem>();
    if (row.label)
        item->label = row.label;
    if (row.name)
        item->name = row.name;
    item->command = row.command;
    item->icon = row.icon;
    item->type = row.type;
    m_items.push_back(std::move(item));
    BumpVersion();
}

void MBtnBar::BumpVersion()
{
    m_version = ++g_btnTableVersion;
}

MBtnItem* MBtnBar::FindByCommand(int command) const
{
    for (const auto& item : m_items)
    {
        if (item->command == command)
            return item.get();
    }
    return nullptr;
}

void MBtnBar::Clear()
{
    m_items.clear();
}

MBtnItem* MBtnBar::GetItem(int index) const
{
    assert(index >= 0 && index < GetCount());
    return m_items[static_cast<size_t>(index)].get();
}
