#pragma once

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// One menu item: a dotted path text (the part before the last "." names the submenu), the command text it
// runs or the command number it posts, the id a native menu answers, and its state (8 = checked).
struct MMenuItem
{
    CString text;
    CString commandText;
    int command = -1; // -1: the item runs its command text
    int id = 0;
    int state = 0;
};

// A row of a static menu table; a table ends with a row whose label is null.
struct MMenuRow
{
    const WCHAR* label;
    const WCHAR* commandText; // null: the row posts its command number
    int command;
};

// A menu as a flat list of items, built by the typesetter for a page's own menu and by the windows for
// theirs. The first item gets the id 0xF002 and each further item the next one, Clear included. Building and
// reading are here; running an item posts through the UI bridge and is the windows'
// (ui/menu/MenuItemExecute.h).
class MMenuItemList
{
public:
    static constexpr int kFirstId = 0xF002;
    static constexpr int kChecked = 8; // the state of a checked item, the native menu's checked flag

    void AddFromTable(const MMenuRow* rows)
    {
        for (const MMenuRow* row = rows; row && row->label; row++)
            Append(row->label, row->commandText ? row->commandText : u"",
                   row->commandText ? -1 : row->command, 0);
    }
    void AddCommandItem(const WCHAR* text, int command, int state) { Append(text, u"", command, state); }
    void AddUrlItem(const WCHAR* text, const WCHAR* commandText, int state)
    {
        Append(text, commandText, -1, state);
    }
    void AddUrlItemFromStrings(const CString& text, const CString& commandText, int state)
    {
        Append(text, commandText, -1, state);
    }

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Null outside the list.
    const MMenuItem* GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }
    // Deletes every item; the id counter keeps running.
    void Clear() { m_items.clear(); }

    // The first item that matches one of the keys given (command -1, id -1 and null texts are not given),
    // tried per item in the order command number, command text, id, text; -1 when none does.
    int FindIndex(int command, const WCHAR* commandText, const WCHAR* text, int id) const
    {
        for (int index = 0; index < GetCount(); ++index)
        {
            const MMenuItem& item = *m_items[static_cast<size_t>(index)];
            if ((command != -1 && item.command == command) ||
                (commandText && item.commandText == commandText) || (id != -1 && item.id == id) ||
                (text && item.text == text))
                return index;
        }
        return -1;
    }
    // The text after the last "." (all of it without one): the item's label.
    static CString GetLeafText(const MMenuItem& item)
    {
        const int dot = item.text.ReverseFind(u'.');
        return dot < 0 ? item.text : item.text.Mid(dot + 1);
    }
    // The text before the last ".", or "" when there is none or it is the first character: the submenu path.
    static CString GetParentPath(const MMenuItem& item)
    {
        const int dot = item.text.ReverseFind(u'.');
        return dot > 0 ? item.text.Left(dot) : CString();
    }

    // Where the list is shown as a popup; a negative value places the menu's right or bottom edge.
    int popupX = 0;
    int popupY = 0;

private:
    void Append(const CString& text, const CString& commandText, int command, int state)
    {
        auto item = std::make_unique<MMenuItem>();
        item->text = text;
        item->commandText = commandText;
        item->command = command;
        item->id = ++m_idCounter;
        item->state = state;
        m_items.push_back(std::move(item));
    }

    int m_idCounter = kFirstId - 1;
    std::vector<std::unique_ptr<MMenuItem>> m_items;
};

// The argument of the commands that ask for a menu to show (MenuCommand::kPageMainMenu, WindowCommand::
// kEditContextMenu and kWindowsMenu), living for the call: whoever takes the request answers 1 and leaves its
// new menu here; a page's script action answers 0 for no menu; -1 leaves the request to the next one asked.
// An answer is an int for a script action, which cannot carry the list.
struct PageMenuRequest
{
    // The point the context menu is for, in view coordinates; null for the focused element.
    const POINT* point = nullptr;
    std::unique_ptr<MMenuItemList> menu;
};

// Answers a request with the menu (1), or with `without` when there is none.
inline int AnswerMenu(PageMenuRequest& request, std::unique_ptr<MMenuItemList> menu, int without)
{
    if (!menu)
        return without;
    request.menu = std::move(menu);
    return 1;
}
