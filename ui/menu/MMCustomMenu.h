#pragma once

#include "platform/mfc/CMenu.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// What a custom menu keeps of each item it appended, to measure and draw it.
struct MMCustomMenuItem
{
    BYTE isSubmenu = 0;
    BYTE isSeparator = 0;
    BYTE isChecked = 0;
    int id = 0; // for a submenu item, the submenu's handle as the native menu reports it
    CString text;
};

// A native popup menu whose items draw themselves with the skin's menu colours and the normal UI font.
class MMCustomMenu : public CMenu
{
public:
    MMCustomMenu() = default;
    ~MMCustomMenu() override = default;

    // Appends an owner-drawn item (MF_POPUP, MF_SEPARATOR and MF_CHECKED as AppendMenu takes them) and
    // records it; nothing is recorded when the native menu refuses the item.
    BOOL AppendItem(UINT flags, UINT_PTR id, const CString& text);
    // The record of the id, or null.
    const MMCustomMenuItem* FindItem(int id) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }

    // Width: the text's width plus its height (1.8 heights when any item is checked or opens a submenu, so
    // that the marks have room); height: 1.5 heights, half of that for a separator.
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;

private:
    bool HasCheckedItem();
    bool HasSubmenuItem();

    std::vector<std::unique_ptr<MMCustomMenuItem>> m_items;
    int m_hasCheckedItem = -1; // -1: not yet known
    int m_hasSubmenuItem = -1;
};
