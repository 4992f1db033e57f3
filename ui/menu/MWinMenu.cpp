/*
 * Turns a flat list of dotted paths into nested popup menus. Build puts the root first among the
 * nodes, then walks the list, making a popup for a parent path the first time it occurs and
 * hooking it into the popup one level up. Nodes own the popups made here, while a root handed in
 * stays the caller's. ExecuteItem works apart from the tree, on the holder's list.
 */
#include "ui/menu/MWinMenu.h"

#include "contracts/MMenuItemList.h"
#include "ui/menu/MainMenu.h"
#include "ui/menu/MenuItemExecute.h"

namespace
{

// The part of a path before its last ".", "" when it has none.
CString ParentOf(const CString& path)
{
    // "A.B.C" gives "A.B", and "A" gives "", which is the root's path.
    const int dot = path.ReverseFind(u'.');
    return dot < 0 ? CString() : path.Left(dot);
}

CString LastPartOf(const CString& path)
{
    // Without a "." ReverseFind answers -1, so Mid(0) returns the whole path.
    return path.Mid(path.ReverseFind(u'.') + 1);
}

} // namespace

MWinMenu::MWinMenu(const MMenuItemList* list) : m_list(list) {}

MWinMenu::~MWinMenu() = default;

MWinMenu::Node* MWinMenu::FindNode(const CString& path) const
{
    for (const auto& node : m_nodes)
        if (node->path == path)
            return node.get();
    return nullptr;
}

MWinMenu::Node& MWinMenu::AddNode(const CString& path)
{
    auto node = std::make_unique<Node>();
    node->owned = std::make_unique<MMCustomMenu>();
    node->owned->CreatePopupMenu();
    node->menu = node->owned.get();
    node->path = path;
    m_nodes.push_back(std::move(node));
    return *m_nodes.back();
}

MMCustomMenu* MWinMenu::GetRoot() const
{
    return m_nodes.empty() ? nullptr : m_nodes.front()->menu;
}

void MWinMenu::Build(MMCustomMenu* root)
{
    if (root)
    {
        auto node = std::make_unique<Node>();
        node->menu = root;
        // The node's path stays empty, so items without a parent path find the root by it.
        m_nodes.push_back(std::move(node));
    }
    else
        AddNode(CString());
    for (int index = 0; m_list && index < m_list->GetCount(); ++index)
    {
        const MMenuItem& item = *m_list->GetItem(index);
        const CString parent = MMenuItemList::GetParentPath(item);
        const CString leaf = MMenuItemList::GetLeafText(item);
        Node* node = FindNode(parent);
        if (!node)
        {
            // The nodes are held by pointer, so this one stays valid when the vector grows.
            node = &AddNode(parent);
            if (Node* above = FindNode(ParentOf(parent)))
                above->menu->AppendItem(MF_POPUP, reinterpret_cast<UINT_PTR>(node->menu->GetSafeHmenu()),
                                        LastPartOf(parent));
        }
        // An item with an empty leaf adds no entry, but its popup exists by now; such an item can
        // fix a submenu's place ahead of its contents.
        if (leaf == u"-")
            node->menu->AppendItem(MF_SEPARATOR, 0, leaf);
        else if (!leaf.IsEmpty())
            node->menu->AppendItem(item.state & MMenuItemList::kChecked ? MF_CHECKED : MF_STRING,
                                   static_cast<UINT_PTR>(item.id), leaf);
    }
}

int MWinMenu::ExecuteItem(const MMainMenuHolder& holder, int id)
{
    return holder.shown ? ExecuteMenuItemById(*holder.shown, id, nullptr) : -1;
}
