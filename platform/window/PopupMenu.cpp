/*
 * Shows a popup menu and its submenus as topmost windows and runs a modal loop until an item is
 * chosen or the menu is dismissed. TrackPopupMenu keeps a Tracker on its stack; m_levels holds the
 * open popups, root first, and each popup's window procedure finds the Tracker through the
 * window's user data. The root holds capture and focus, so input reaches it and is matched to a
 * level in screen coordinates. Finish records the choice and sets m_done, which ends the loop.
 * Open has to succeed before Run, which takes the first level as the root.
 */
#include "platform/window/Menus.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"
#include "platform/window/detail/MenuStore.h"
#include "platform/window/detail/PlainClass.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace tovix::window;

namespace
{

constexpr const char16_t* kClassName = u"TovixMenu";
constexpr int kFrame = 1;
constexpr int kTextMargin = 6;
constexpr int kMarkWidth = 14; // the check mark's or the submenu arrow's column
constexpr int kSeparatorHeight = 7;
constexpr COLORREF kHighlight = 0x00A05A1E; // BGR
constexpr COLORREF kGrayText = 0x00808080;

// One shown popup: its items laid out top-down in its client area.
struct Level
{
    HMENU menu = nullptr;
    std::vector<MenuItem> items;
    // Parallel to `items`, in client coordinates; Measure fills it.
    std::vector<RECT> rects;
    HWND window = nullptr;
    // The window's rectangle on the screen. HitTest relies on it, so it has to change whenever the
    // window is moved.
    RECT screen = {};
    // Index of the highlighted item, -1 for none.
    int hot = -1;
};

class Tracker
{
public:
    explicit Tracker(HWND owner) : m_owner(owner) {}
    ~Tracker()
    {
        while (!m_levels.empty())
            CloseInnermost();
    }
    // The popups' user data holds this object's address, so a copy would not be the one they call.
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    bool Open(HMENU menu, POINT corner, UINT flags);
    void Run();
    UINT Chosen() const { return m_chosen; }
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    SIZE Measure(Level& level);
    void Paint(HWND window);
    void PaintItem(HDC dc, const Level& level, std::size_t index);
    void PaintPlainItem(HDC dc, const MenuItem& item, RECT rect, bool hot);
    Level* LevelOf(HWND window);
    // The level and item under a screen point; false outside every popup.
    bool HitTest(POINT screen, std::size_t& level, int& item) const;
    void OnPen(UINT message, POINT screen);
    void OnKey(WPARAM key);
    void Hover(std::size_t level, int item);
    void OpenSubmenu(std::size_t level);
    void MoveHot(int step);
    void Activate(std::size_t level, int item);
    void CloseInnermost();
    void CloseAbove(std::size_t level);
    void Finish(UINT chosen);

    HWND m_owner;
    std::vector<Level> m_levels;
    // 0 means that nothing was chosen.
    UINT m_chosen = 0;
    bool m_done = false;
    bool m_penDownInside = false;
    // The levels shown when the pen went down, and whether it has moved since: a tap that opens a submenu
    // over the point it lifts at chooses nothing there.
    std::size_t m_levelsAtPenDown = 0;
    bool m_penMoved = false;
};

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent during CreateWindowExW arrive before Open has stored the pointer, so they get
    // the default handling.
    auto* tracker = reinterpret_cast<Tracker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return tracker ? tracker->Handle(window, message, wParam, lParam)
                   : DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterMenuClass()
{
    static const ATOM atom = tovix::window::RegisterPlainClass(kClassName, &Procedure);
    return atom != 0;
}

// The popup's place: its corner at the point as the alignment says, then moved onto the screen.
POINT Place(POINT corner, SIZE size, UINT flags)
{
    POINT at = corner;
    if (flags & TPM_RIGHTALIGN)
        at.x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
        at.x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        at.y -= size.cy;
    else if (flags & TPM_VCENTERALIGN)
        at.y -= size.cy / 2;
    // On a screen 480 wide, a popup 100 wide asked for at x 470 moves to 380. One 600 wide would
    // come out at -120 and is held at 0, so its top-left corner stays visible.
    at.x = std::max(0, std::min(at.x, GetSystemMetrics(SM_CXSCREEN) - size.cx));
    at.y = std::max(0, std::min(at.y, GetSystemMetrics(SM_CYSCREEN) - size.cy));
    return at;
}

bool Tracker::Open(HMENU menu, POINT corner, UINT flags)
{
    auto items = MenuItems(menu);
    if (!items)
        return false;
    Level level;
    level.menu = menu;
    level.items = std::move(*items);
    const SIZE size = Measure(level);
    const POINT at = Place(corner, size, flags);
    level.screen = RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
    // Created without WS_VISIBLE: Run shows the root after giving it the input, and OpenSubmenu
    // shows a submenu after settling its place.
    level.window = CreateWindowExW(WS_EX_TOPMOST, kClassName, u"", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                   m_owner, nullptr, nullptr, nullptr);
    if (!level.window)
        return false;
    SetWindowLongPtrW(level.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_levels.push_back(std::move(level));
    return true;
}

SIZE Tracker::Measure(Level& level)
{
    // a DC of its own measures as the screen's would, without making the screen's pixels
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int width = 0;
    int top = kFrame;
    for (const MenuItem& item : level.items)
    {
        SIZE size = {0, kSeparatorHeight};
        if (item.flags & MF_OWNERDRAW)
        {
            // The owner fills in the size during this call. If it leaves the structure as it is,
            // the row has no height.
            MEASUREITEMSTRUCT measure = {ODT_MENU, 0, item.MessageId(), 0, 0, item.data};
            SendMessageW(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            size = SIZE{static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
        }
        else if (!item.IsSeparator())
        {
            GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
            // Text 40 wide makes a row of 40 + 12 + 28 = 80. PaintPlainItem starts the text at 20
            // and ends it at 66, so the two have to change together.
            size.cx += 2 * kTextMargin + 2 * kMarkWidth;
            size.cy += 6;
        }
        // The right edge is provisional, because the common width is known only after the last
        // item. Rows 20 and 7 high start at 1 and 21, and the popup becomes 29 high with its
        // frame.
        level.rects.push_back(RECT{kFrame, top, kFrame, top + size.cy});
        top += size.cy;
        width = std::max(width, static_cast<int>(size.cx));
    }
    DeleteDC(dc);
    for (RECT& rect : level.rects)
        rect.right = kFrame + width;
    return SIZE{width + 2 * kFrame, top + kFrame};
}

void Tracker::Run()
{
    // The pen and keys are the root's before it shows, so that no input meant for the menu goes elsewhere.
    const HWND root = m_levels.front().window;
    // The previous focus is kept so that it can be given back after the loop.
    const HWND focus = SetFocus(root);
    SetCapture(root);
    ShowWindow(root, SW_SHOWNOACTIVATE);
    // The loop also ends on WM_QUIT, and then the menu counts as dismissed.
    if (!tovix::window::RunModalLoop([this] { return m_done; }))
        Finish(0);
    // m_done is true by now on either path, so a WM_CAPTURECHANGED caused by the release does not
    // reach Finish(0) and wipe the choice. Capture that has passed to another window is left
    // there.
    if (GetCapture() == root)
        ReleaseCapture();
    // The window that had the focus may have been destroyed while the menu was open.
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

Level* Tracker::LevelOf(HWND window)
{
    for (Level& level : m_levels)
        if (level.window == window)
            return &level;
    return nullptr;
}

LRESULT Tracker::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    {
        // The point is relative to the window that received the message, which with capture is the
        // root even when the pen is over a submenu. Its coordinates are signed, since the pen may
        // be left of or above that window.
        POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &screen);
        OnPen(message, screen);
        return 0;
    }
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    // `lParam` is the window gaining the capture. One of the menu's own popups does not end the
    // menu; NULL does, as no level matches it.
    case WM_CAPTURECHANGED:
        // Another window took the pen: the menu closes, as when the user leaves it.
        if (!m_done && !LevelOf(reinterpret_cast<HWND>(lParam)))
            Finish(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Tracker::Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // BeginPaint and EndPaint run even when no level matches, so the area is validated and
    // WM_PAINT does not keep coming.
    if (const Level* level = LevelOf(window))
    {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        // With no brush, Rectangle draws just the frame and leaves the white fill alone.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
        for (std::size_t index = 0; index < level->items.size(); ++index)
            PaintItem(dc, *level, index);
    }
    EndPaint(window, &paint);
}

void Tracker::PaintItem(HDC dc, const Level& level, std::size_t index)
{
    const MenuItem& item = level.items[index];
    const bool hot = level.hot == static_cast<int>(index);
    if (!(item.flags & MF_OWNERDRAW))
    {
        PaintPlainItem(dc, item, level.rects[index], hot);
        return;
    }
    UINT state = hot ? ODS_SELECTED : 0;
    state |= (item.flags & MF_CHECKED) ? ODS_CHECKED : 0;
    state |= (item.flags & MF_GRAYED) ? ODS_GRAYED : 0;
    state |= (item.flags & MF_DISABLED) ? ODS_DISABLED : 0;
    // For a menu item, the window field of the structure carries the menu's handle.
    DRAWITEMSTRUCT draw = {ODT_MENU,
                           0,
                           item.MessageId(),
                           ODA_DRAWENTIRE,
                           state,
                           reinterpret_cast<HWND>(level.menu),
                           dc,
                           level.rects[index],
                           item.data};
    // The owner may leave its clip, pen or font selected: each item starts from the popup's own.
    const int saved = SaveDC(dc);
    SendMessageW(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    RestoreDC(dc, saved);
}

void Tracker::PaintPlainItem(HDC dc, const MenuItem& item, RECT rect, bool hot)
{
    if (item.IsSeparator())
    {
        const int middle = (rect.top + rect.bottom) / 2;
        MoveToEx(dc, rect.left + 2, middle, nullptr);
        LineTo(dc, rect.right - 2, middle);
        return;
    }
    if (hot)
    {
        HBRUSH highlight = CreateSolidBrush(kHighlight);
        FillRect(dc, &rect, highlight);
        DeleteObject(highlight);
    }
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // Disabled wins over highlighted: such an item under the pen keeps its gray text.
    SetTextColor(dc, !item.IsEnabled() ? kGrayText : hot ? 0x00FFFFFF : 0x00000000);
    RECT text = {rect.left + kMarkWidth + kTextMargin, rect.top, rect.right - kMarkWidth, rect.bottom};
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // The pen serves both the check mark and the arrow, white where the highlight lies behind
    // them.
    SelectObject(dc, GetStockObject(hot ? WHITE_PEN : BLACK_PEN));
    const int middle = (rect.top + rect.bottom) / 2;
    if (item.flags & MF_CHECKED)
    {
        const POINT check[] = {
            {rect.left + 3, middle}, {rect.left + 6, middle + 3}, {rect.left + 11, middle - 3}};
        Polyline(dc, check, 3);
    }
    if (item.Submenu())
    {
        const int x = rect.right - kMarkWidth / 2 - 2;
        // Four shrinking vertical lines make a triangle pointing right. LineTo leaves out its end
        // point, so with `middle` 50 the first covers 47 to 53 and the last only 50: heights 7, 5,
        // 3 and 1.
        for (int step = 0; step < 4; ++step)
        {
            MoveToEx(dc, x + step, middle - 3 + step, nullptr);
            LineTo(dc, x + step, middle + 4 - step);
        }
    }
}

bool Tracker::HitTest(POINT screen, std::size_t& level, int& item) const
{
    // Innermost first, because a submenu may overlap its parent and lies on top of it. The test
    // comes before the decrement, so the unsigned index does not wrap at 0.
    for (std::size_t index = m_levels.size(); index-- > 0;)
    {
        const Level& shown = m_levels[index];
        if (!PtInRect(&shown.screen, screen))
            continue;
        level = index;
        // A point on the frame is inside the popup but on no item, so the answer is true with -1.
        item = -1;
        const POINT client = {screen.x - shown.screen.left, screen.y - shown.screen.top};
        for (std::size_t row = 0; row < shown.rects.size(); ++row)
            if (PtInRect(&shown.rects[row], client))
                item = static_cast<int>(row);
        return true;
    }
    return false;
}

void Tracker::OnPen(UINT message, POINT screen)
{
    std::size_t level = 0;
    int item = -1;
    const bool inside = HitTest(screen, level, item);
    if (message == WM_LBUTTONDOWN)
    {
        if (!inside)
        {
            Finish(0);
            return;
        }
        m_penDownInside = true;
        // Taken before Hover below can open a submenu. A tap on a root item with a submenu records
        // 1, and the submenu becomes level 1; a lift over it without movement finds 1 >= 1 and
        // activates nothing.
        m_levelsAtPenDown = m_levels.size();
        m_penMoved = false;
    }
    else if (message == WM_MOUSEMOVE)
    {
        m_penMoved = true;
    }
    if (!inside || item < 0)
        return;
    // A pen held since before the menu showed (a tap-and-hold) chooses nothing when it lifts.
    if (message == WM_LBUTTONUP)
    {
        const bool openedByThisTap = level >= m_levelsAtPenDown && !m_penMoved;
        // The lift uses up the flag whether or not it chooses, so the next choice needs a new pen
        // down.
        if (std::exchange(m_penDownInside, false) && !openedByThisTap)
            Activate(level, item);
    }
    else
        Hover(level, item);
}

void Tracker::Hover(std::size_t level, int item)
{
    Level& shown = m_levels[level];
    // Moving within the item whose submenu is open must not close and reopen it. If nothing is
    // open above, the code goes on, so a submenu closed by key opens again at the next move.
    if (shown.hot == item && m_levels.size() > level + 1)
        return;
    // Levels up to `level` survive this, so `shown` stays valid. It is not used after OpenSubmenu,
    // which may move the vector's contents.
    CloseAbove(level);
    shown.hot = item;
    InvalidateRect(shown.window, nullptr, FALSE);
    if (shown.items[static_cast<std::size_t>(item)].Submenu())
        OpenSubmenu(level);
}

void Tracker::OpenSubmenu(std::size_t level)
{
    // `level` has to be the innermost popup, since Open appends at the end, and its `hot` has to
    // be an item; the callers see to both.
    const Level& parent = m_levels[level];
    const MenuItem& item = parent.items[static_cast<std::size_t>(parent.hot)];
    if (!item.IsEnabled())
        return;
    const HMENU submenu = item.Submenu();
    const RECT beside = parent.screen;
    // The submenu starts one frame above the row, so its first item lines up with the row that
    // opened it.
    const int rowTop = parent.rects[static_cast<std::size_t>(parent.hot)].top;
    // Open adds a level: the parent's references go stale there.
    if (!Open(submenu, POINT{beside.right - kFrame, beside.top + rowTop - kFrame}, TPM_LEFTALIGN))
        return;
    // A submenu that would cover its parent opens on the parent's left instead.
    Level& opened = m_levels.back();
    // Place may have pushed the popup back over its parent. With a parent from 300 to 400, a
    // submenu 120 wide and a screen of 480, it wanted 399 but got 360, so it moves to 300 - 120 +
    // 1 = 181 and overlaps the parent by just the frame.
    if (opened.screen.left < beside.right - kFrame)
    {
        const int left =
            std::max(0, static_cast<int>(beside.left) - (opened.screen.right - opened.screen.left) + kFrame);
        OffsetRect(&opened.screen, left - opened.screen.left, 0);
        SetWindowPos(opened.window, nullptr, opened.screen.left, opened.screen.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(opened.window, SW_SHOWNOACTIVATE);
}

void Tracker::OnKey(WPARAM key)
{
    Level& inner = m_levels.back();
    // An index, because `inner` may dangle once OpenSubmenu has added a level.
    const std::size_t innerIndex = m_levels.size() - 1;
    switch (key)
    {
    case VK_DOWN:
        MoveHot(1);
        break;
    case VK_UP:
        MoveHot(-1);
        break;
    case VK_RIGHT:
        if (inner.hot >= 0 && inner.items[static_cast<std::size_t>(inner.hot)].Submenu())
        {
            OpenSubmenu(innerIndex);
            // A disabled item or a failed Open adds no level. When one was added, MoveHot acts on
            // the new popup and highlights its first item that is no separator.
            if (m_levels.size() > innerIndex + 1)
                MoveHot(1);
        }
        break;
    case VK_LEFT:
        if (m_levels.size() > 1)
            CloseInnermost();
        break;
    case VK_RETURN:
        if (inner.hot >= 0)
            Activate(innerIndex, inner.hot);
        break;
    case VK_ESCAPE:
        if (m_levels.size() > 1)
            CloseInnermost();
        else
            Finish(0);
        break;
    default:
        break;
    }
}

// The next item that is no separator, round the popup.
void Tracker::MoveHot(int step)
{
    Level& inner = m_levels.back();
    const int count = static_cast<int>(inner.items.size());
    // With nothing highlighted, Up starts from `count` and so lands on the last item; from -1 in a
    // menu of 5 it would land on 3. Down from -1 lands on 0.
    int index = inner.hot < 0 && step < 0 ? count : inner.hot;
    // At most one round, so a menu of separators ends the search unchanged, and an empty one never
    // reaches the division by `count`. Disabled items are stopped at too; Activate refuses them.
    for (int tried = 0; tried < count; ++tried)
    {
        index = (index + step + count) % count;
        if (!inner.items[static_cast<std::size_t>(index)].IsSeparator())
        {
            inner.hot = index;
            InvalidateRect(inner.window, nullptr, FALSE);
            return;
        }
    }
}

void Tracker::Activate(std::size_t level, int item)
{
    const MenuItem& chosen = m_levels[level].items[static_cast<std::size_t>(item)];
    if (chosen.Submenu())
    {
        // If a level is already open above this one, it stays as it is, so lifting the pen on an
        // item whose submenu opened at the pen down keeps that submenu.
        if (m_levels.size() == level + 1)
        {
            m_levels[level].hot = item;
            OpenSubmenu(level);
        }
        return;
    }
    // A separator or a disabled item leaves the menu open.
    if (!chosen.IsSeparator() && chosen.IsEnabled())
        Finish(static_cast<UINT>(chosen.id));
}

void Tracker::CloseInnermost()
{
    // Destroyed before the level is removed, so messages sent during the destruction still find
    // their level.
    DestroyWindow(m_levels.back().window);
    m_levels.pop_back();
}

void Tracker::CloseAbove(std::size_t level)
{
    while (m_levels.size() > level + 1)
        CloseInnermost();
}

void Tracker::Finish(UINT chosen)
{
    // Only records the outcome. The windows stay until the Tracker goes, so this can be called
    // from inside a popup's own procedure.
    m_chosen = chosen;
    m_done = true;
}

} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenuHandle(menu))
    {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!RegisterMenuClass())
        return FALSE;
    UINT chosen = 0;
    {
        // The inner scope destroys the popups before the choice is returned or posted.
        Tracker tracker(owner);
        if (!tracker.Open(menu, POINT{x, y}, flags))
            return FALSE;
        tracker.Run();
        chosen = tracker.Chosen();
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Without TPM_RETURNCMD the choice reaches the owner through its message queue, and a
    // dismissed menu still answers TRUE.
    if (chosen)
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}
