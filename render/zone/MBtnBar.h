#pragma once

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// One row of a static button table: the bars and the page builder take their buttons from such tables. A
// table ends with a row whose label is null.
struct MBtnRow
{
    LPCWSTR label = nullptr; // the button's text
    LPCWSTR name = nullptr;  // the command text run when command is -1, or null
    int command = -1;        // the command posted when the button is activated, -1 for none
    int icon = -1;           // the slot of the skin's button images, -1 for none
    int type = 0;            // the button kind the bar interprets
};

// A button of a button table: its own copy of a row.
class MBtnItem
{
public:
    virtual ~MBtnItem() = default;

    // The item as a row; label and name point to the item's own texts.
    void GetRow(MBtnRow* row) const;

    CString label;
    CString name;
    int command = -1;
    int icon = -1;
    int type = 0;
};

// A button table, filled from static rows. Every change takes a new number of one process-wide version
// counter, so that a bar knows whether the table it shows is still the one it was given. A page's table is
// filled on its loading thread.
class MBtnBar
{
public:
    MBtnBar() = default;
    // Clear.
    virtual ~MBtnBar() = default;
    MBtnBar(const MBtnBar&) = delete;
    MBtnBar& operator=(const MBtnBar&) = delete;

    // One item a row up to the row whose label is null (a null table or one that starts with it adds
    // nothing and keeps the version).
    void AddRows(const MBtnRow* rows);
    // A new item with the row's texts (copied when not null), command, icon and type; BumpVersion.
    void AddRow(const MBtnRow& row);
    // version := the next number of the process-wide counter.
    void BumpVersion();
    // The first item with the command, or null.
    MBtnItem* FindByCommand(int command) const;
    // Deletes every item.
    void Clear();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // index must be below the count.
    MBtnItem* GetItem(int index) const;
    UINT GetVersion() const { return m_version; }

private:
    std::vector<std::unique_ptr<MBtnItem>> m_items;
    UINT m_version = 0;
};
