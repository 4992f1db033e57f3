/*
 * Builds a bar window with two soft keys from a registered resource and turns a key or tap into a
 * command for the parent. SHCreateMenuBar copies the resource into a heap-allocated Bar, hangs it
 * on the window as user data and records the window under its parent. Procedure then leads VK_F1,
 * VK_F2 and taps to Press, which gets the command from Choose and posts it. WM_NCDESTROY undoes
 * the record and frees the Bar. The two maps are shared between threads behind one mutex.
 */
#include "platform/window/MenuBar.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/window/Menus.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"
#include "platform/window/detail/PlainClass.h"

#include <map>
#include <memory>
#include <mutex>

namespace
{

constexpr const char16_t* kClassName = u"menu_worker";
constexpr int kHeightAt96Dpi = 26;
constexpr int kLabelMargin = 6;
constexpr COLORREF kBarColour = RGB(0x30, 0x30, 0x30);
constexpr COLORREF kLabelColour = RGB(0xFF, 0xFF, 0xFF);

struct Registry
{
    std::mutex lock;
    std::map<UINT, MenuBarResource> resources;
    std::map<HWND, HWND> barOfParent;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry(); // bars may go at any time up to the process's end
    return *registry;
}

// What a bar window shows; set as its user data for its life.
struct Bar
{
    MenuBarResource resource;
    HWND parent = nullptr;
};

Bar* BarOf(HWND window)
{
    return reinterpret_cast<Bar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Only an entry that still names this window goes, so a bar never removes the record of another
// bar of the same parent.
void Forget(HWND window, const Bar& bar)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.barOfParent.find(bar.parent);
    if (found != registry.barOfParent.end() && found->second == window)
        registry.barOfParent.erase(found);
}

void PaintLabel(HDC dc, const std::u16string& label, RECT rect, UINT alignment)
{
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &rect,
              alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void Paint(HWND window, const Bar& bar)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client = {};
    GetClientRect(window, &client);
    const HBRUSH brush = CreateSolidBrush(kBarColour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLabelColour);
    // The labels meet at the same pixel that divides the taps: in a client 240 wide the left label
    // spans 6 to 120, the right one 120 to 234, and a tap at x 119 counts as left, at 120 as
    // right.
    const int middle = client.right / 2;
    PaintLabel(dc, bar.resource.left.label, RECT{kLabelMargin, 0, middle, client.bottom}, DT_LEFT);
    PaintLabel(dc, bar.resource.right.label, RECT{middle, 0, client.right - kLabelMargin, client.bottom},
               DT_RIGHT);
    EndPaint(window, &paint);
}

// The command the key gives: its own, or the item chosen from its popup (0: none).
UINT Choose(HWND window, const MenuBarKey& key, bool left)
{
    if (key.popup.empty())
        return key.command;
    const HMENU menu = CreatePopupMenu();
    for (const MenuBarItem& item : key.popup)
        AppendMenuW(menu, MF_STRING, item.command, item.text.c_str());
    RECT bar = {};
    GetWindowRect(window, &bar);
    // The popup's bottom corner is put at the bar's top edge, so it opens upwards from the side of
    // the key pressed.
    const UINT flags = TPM_RETURNCMD | TPM_BOTTOMALIGN | (left ? TPM_LEFTALIGN : TPM_RIGHTALIGN);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, flags, left ? bar.left : bar.right, bar.top, 0, window, nullptr));
    DestroyMenu(menu);
    return chosen;
}

void Press(HWND window, bool left)
{
    Bar* bar = BarOf(window);
    if (!bar)
        return;
    // Copied out first because TrackPopupMenu runs messages, and one of them may destroy the
    // window and with it the Bar; nothing after Choose may read `bar`.
    const HWND parent = bar->parent;
    const UINT command = Choose(window, left ? bar->resource.left : bar->resource.right, left);
    if (command != 0)
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Bar* bar = BarOf(window);
    // No Bar is attached while CreateWindowExW runs, nor after WM_NCDESTROY, so messages at those
    // times get default handling.
    if (!bar)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message)
    {
    case WM_PAINT:
        Paint(window, *bar);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F1 || wParam == VK_F2)
            Press(window, wParam == VK_F1);
        return 0;
    case WM_LBUTTONUP:
    {
        RECT client = {};
        GetClientRect(window, &client);
        Press(window, GET_X_LPARAM(lParam) < client.right / 2);
        return 0;
    }
    case WM_NCDESTROY:
        Forget(window, *bar);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete bar;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterBarClass()
{
    static const ATOM atom = tovix::window::RegisterPlainClass(kClassName, &Procedure);
    return atom != 0;
}

bool FindResource(UINT id, MenuBarResource& resource)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.resources.find(id);
    if (found == registry.resources.end())
        return false;
    resource = found->second;
    return true;
}

} // namespace

void RegisterMenuBarResource(const MenuBarResource& resource)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.resources[resource.id] = resource;
}

int GetMenuBarHeight()
{
    // At 96 dpi this is 26 pixels, at 192 it is 52; at 131 the division cuts 35.47 down to 35.
    return kHeightAt96Dpi * GetDeviceCaps(nullptr, LOGPIXELSY) / 96;
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    auto bar = std::make_unique<Bar>();
    // The null test must come first, as the later ones read `info`. FindResource fills a copy, so
    // registering the id again leaves a bar already made as it is.
    if (!info || !IsWindow(info->hwndParent) || !FindResource(info->nToolBarId, bar->resource) ||
        !RegisterBarClass())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // SHFindMenuBar has released the registry lock before DestroyWindow runs; holding it would
    // deadlock, as WM_NCDESTROY locks the same non-recursive mutex in Forget.
    if (const HWND earlier = SHFindMenuBar(info->hwndParent))
        DestroyWindow(earlier);
    bar->parent = info->hwndParent;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetMenuBarHeight();
    const HWND window =
        CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, GetSystemMetrics(SM_CYSCREEN) - height, width,
                        height, info->hwndParent, nullptr, nullptr, nullptr);
    if (!window)
        return FALSE;
    // From here the window owns the Bar and WM_NCDESTROY deletes it; until here the unique_ptr
    // frees it on each early return.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar.release()));
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.barOfParent[info->hwndParent] = window;
    }
    ShowWindow(window, SW_SHOWNA);
    info->hwndMB = window;
    return TRUE;
}

HWND SHFindMenuBar(HWND parent)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.barOfParent.find(parent);
    return found == registry.barOfParent.end() ? nullptr : found->second;
}
