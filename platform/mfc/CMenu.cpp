/*
 * Routes owner-draw messages, which reach a window, to the object bound to the menu concerned. One
 * table for the process maps menu handles to objects; binding and unbinding keep it in step with
 * m_hMenu, under its lock. A draw names its menu directly, but a measure gives just an item id, so
 * showing a popup records its handle for the thread and the search for the item starts there. The
 * remaining methods pass the bound handle to the global menu functions.
 */
#include "platform/mfc/CMenu.h"

#include "platform/mfc/CWnd.h"

#include <mutex>
#include <unordered_map>

namespace
{

struct MenuMap
{
    std::mutex lock;
    std::unordered_map<HMENU, CMenu*> objects;
};

MenuMap& Objects()
{
    static MenuMap map;
    return map;
}

// The menu the thread shows now (measures carry no menu handle, so they are looked up under it).
thread_local HMENU t_trackedMenu = nullptr;

// The menu under `menu` (itself included) that holds the item whose message id is `id`.
HMENU MenuHolding(HMENU menu, UINT id)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
    {
        HMENU submenu = GetSubMenu(menu, position);
        // An item that opens a submenu is known by its handle cut to 32 bits, other items by their
        // command id. The search goes depth first and stops at the first match, so when two
        // submenus share an id, the earlier one is answered.
        if (submenu ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(submenu)) == id
                    : GetMenuItemID(menu, position) == id)
            return menu;
        if (submenu)
            if (HMENU inner = MenuHolding(submenu, id))
                return inner;
    }
    return nullptr;
}

} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU menu)
{
    MenuMap& map = Objects();
    std::lock_guard guard(map.lock);
    auto found = map.objects.find(menu);
    return found == map.objects.end() ? nullptr : found->second;
}

void CMenu::Bind(HMENU menu)
{
    m_hMenu = menu;
    MenuMap& map = Objects();
    std::lock_guard guard(map.lock);
    map.objects[menu] = this;
}

void CMenu::Unbind()
{
    {
        MenuMap& map = Objects();
        std::lock_guard guard(map.lock);
        // The handle is the key of the entry, so it must be erased before m_hMenu is cleared.
        map.objects.erase(m_hMenu);
    }
    m_hMenu = nullptr;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return FALSE;
    Bind(menu);
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu || !IsMenu(menu))
        return FALSE;
    Bind(menu);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu)
        Unbind();
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    // Detaching first takes the entry out of the table while the handle is still valid, so a later
    // menu given the same handle value cannot lead to this object.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR item)
{
    return ::AppendMenuW(m_hMenu, flags, id, item);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR item)
{
    return ::InsertMenuW(m_hMenu, position, flags, id, item);
}

UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    return ::CheckMenuItem(m_hMenu, item, check);
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}

int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    // Saved and put back so that a popup shown while another is open on this thread leaves the
    // outer one's measures working; after the outermost call the value is null again.
    const HMENU outer = t_trackedMenu;
    t_trackedMenu = m_hMenu;
    const BOOL answer =
        ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
    t_trackedMenu = outer;
    return answer;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CMenu::HandleOwnerDraw(UINT message, LPARAM lParam)
{
    if (message == WM_DRAWITEM)
    {
        auto* draw = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // The type is tested first because hwndItem holds a menu handle just for menu items; for
        // controls it is a window.
        CMenu* object = draw->CtlType == ODT_MENU
                            ? FromHandlePermanent(reinterpret_cast<HMENU>(draw->hwndItem))
                            : nullptr;
        if (object)
            object->DrawItem(draw);
        return object ? TRUE : FALSE;
    }
    if (message == WM_MEASUREITEM)
    {
        auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        HMENU holder = measure->CtlType == ODT_MENU && t_trackedMenu
                           ? MenuHolding(t_trackedMenu, measure->itemID)
                           : nullptr;
        // A submenu without an object of its own gives FALSE here, even when the menu above it has
        // one.
        CMenu* object = holder ? FromHandlePermanent(holder) : nullptr;
        if (object)
            object->MeasureItem(measure);
        return object ? TRUE : FALSE;
    }
    return FALSE;
}
