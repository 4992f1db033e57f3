#pragma once

#include "ui/menu/MMCustomMenu.h"

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class MMenuItemList;
struct MMainMenuHolder;

// A menu item list turned into a tree of native popups for one showing: an item's dotted path names its
// submenu, which stands at the place of the first item that names it.
class MWinMenu
{
public:
    explicit MWinMenu(const MMenuItemList* list);
    // Destroys every popup it made.
    virtual ~MWinMenu();
    MWinMenu(const MWinMenu&) = delete;
    MWinMenu& operator=(const MWinMenu&) = delete;

    // Fills the root (null: a popup of its own) and the submenus from the list, in list order. A path whose
    // own parent has no popup yet gets a popup that nothing opens.
    void Build(MMCustomMenu* root);
    // The root popup; null before Build.
    MMCustomMenu* GetRoot() const;

    // The holder's list runs the item with the id: its answer, or -1 when the holder has no list or the
    // list no such item.
    static int ExecuteItem(const MMainMenuHolder& holder, int id);

private:
    struct Node
    {
        std::unique_ptr<MMCustomMenu> owned; // null for the root handed in
        MMCustomMenu* menu = nullptr;
        CString path;
    };

    Node* FindNode(const CString& path) const;
    Node& AddNode(const CString& path);

    std::vector<std::unique_ptr<Node>> m_nodes;
    const MMenuItemList* m_list;
};
