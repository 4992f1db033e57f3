/*
 * Draws the open windows as tabs, as a title or as a row of thin strips, and turns taps and keys
 * into window commands. The windows belong to the roster, and tab positions are worked out anew
 * from it whenever they are needed, so no list here can go stale. BeforePaint must run ahead of
 * DrawContent: it stores the title, the secure mark and the dialog mark that drawing and the pen
 * handlers read, and asks for a redraw when the picture differs from the last one. A pen down
 * leaves its tab and time behind for the double tap that closes a window.
 */
#include "ui/chrome/MWinTagBarWin.h"

#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/chrome/IWindowRoster.h"
#include "ui/menu/WindowListItems.h"

#include "base/text/TextSearch.h"
#include "base/store/UserSettings.h"
#include "base/thread/MUIBridge.h"
#include "contracts/BridgeCommand.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/ZoneDump.h"

#include "platform/gdi/Rects.h"
#include "platform/kernel/Kernel.h"

namespace
{

constexpr int kLockSlot = 20;
constexpr int kPanelOffSlot = 67;
constexpr int kPanelOnSlot = 68;
constexpr int kCentreBoth = 0x40;
constexpr int kStripHeight = 4;
constexpr int kBarPadding = 10;
constexpr int kStripRowHeight = 5;
constexpr UINT kVkLeft = 37;
constexpr UINT kVkUp = 38;
constexpr UINT kVkRight = 39;
constexpr UINT kVkDown = 40;
constexpr const WCHAR* kUntitled = u"无标题";

std::unique_ptr<IImageObject> SlotImage(int slot)
{
    return std::unique_ptr<IImageObject>(
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100));
}

int ImageWidth(IImageObject* image)
{
    SIZE size = {0, 0};
    // A missing image counts as 0 wide, so the layout works without it.
    if (image)
        image->GetSize(size);
    return size.cx;
}

bool WindowTitlesOn()
{
    // The setting is read at each call, so a change takes effect without any notice to the bar.
    return UserSettings::GetInstance()->barDisplay != 0;
}

bool TopPanelOn()
{
    return UserSettings::GetInstance()->topPanel != 0;
}

} // namespace

MWinTagBarWin::MWinTagBarWin(int platformKind)
{
    // Kinds 1 and 2 give the touch form, 3 and 4 allow the thin strip, and other values get
    // neither. LoadImages reads m_touch, so this has to be set before it runs.
    m_touch = platformKind == 1 || platformKind == 2;
    m_titleStrip = platformKind == 3 || platformKind == 4;
    m_lastTapTick = GetTickCount();
    m_font = MUIApp::GetInstance().GetNormalFont();
    SetDockSide(kDockTop);
    LoadImages();
}

MWinTagBarWin::~MWinTagBarWin() = default;

void MWinTagBarWin::LoadImages()
{
    // A touch bar has the two panel images and no lock, other bars the reverse. Drawing and
    // GetTabArea take a null image to mean that the part does not exist.
    m_lockImage = m_touch ? nullptr : SlotImage(kLockSlot);
    m_panelOnImage = m_touch ? SlotImage(kPanelOnSlot) : nullptr;
    m_panelOffImage = m_touch ? SlotImage(kPanelOffSlot) : nullptr;
}

bool MWinTagBarWin::IsTitleStrip() const
{
    return m_titleStrip && !WindowTitlesOn();
}

bool MWinTagBarWin::IsVisible()
{
    if (!MWindowView::IsVisible())
        return false;
    const int count = GetWindowRoster().GetCount();
    // With titles off, a touch bar is hidden and another one needs two windows. With titles on,
    // the bar shows even for one window, except that a bar without touch also needs two while the
    // top panel is on.
    if (!WindowTitlesOn())
        return !m_touch && count > 1;
    if (!m_touch && TopPanelOn())
        return count > 1;
    return true;
}

bool MWinTagBarWin::IsActive()
{
    // The flag may stay set when the window count falls to one; the bar then counts as inactive,
    // and ShowWindowsMenu is not reached with a single window.
    return MWindowView::IsActive() && GetWindowRoster().GetCount() > 1;
}

void MWinTagBarWin::Layout(const RECT& available, bool)
{
    // A font 14 high gives a bar of 14 + 10 = 24, the thin strip is 4, and a missing font leaves
    // the padding alone, 10.
    const int height = IsTitleStrip() ? kStripHeight : (m_font ? m_font->GetHeight() : 0) + kBarPadding;
    RECT rect = available;
    if (GetDockSide() == kDockBottom)
        rect.top = rect.bottom - height;
    else
        rect.bottom = rect.top + height;
    SetRect(rect);
}

void MWinTagBarWin::BeforePaint(MDrawContext*, IUINotify*)
{
    IWindowRoster& roster = GetWindowRoster();
    MQZPage* page = roster.GetCurrentPage();
    const CString title = roster.GetWindowTitle(roster.GetCurrentIndex());
    const bool secure = page && StartsWith(page->GetRequest().GetSourceUrl(), u"https");
    const bool dialogPage = m_touch && roster.IsDialogPage();
    // Everything visible is written into one string to compare. With the first of two windows
    // current and the second loading it reads "Mail*|News~|Mail", followed by "|panel" when the
    // top panel is on.
    CString shown;
    for (const Tab& tab : GetTabs())
        shown += tab.label + (tab.current ? u"*" : u"") + (tab.loading ? u"~" : u"") + u"|";
    // the windows change without telling the bar: a changed picture redraws it
    shown += title + (TopPanelOn() ? u"|panel" : u"");
    // The secure and dialog marks are not part of the string, so they are compared on their own.
    if (shown != m_shown || secure != m_secure || dialogPage != m_dialogPage)
        Invalidate(false);
    m_shown = shown;
    m_title = title;
    m_secure = secure;
    m_dialogPage = dialogPage;
}

RECT MWinTagBarWin::GetTabArea() const
{
    // The area is relative to the bar, with left and top at 0. The panel button takes four thirds
    // of its image's width: an image 24 wide takes 32, which leaves 0 to 208 of a bar 240 wide.
    // The off image is measured in both states, so switching the panel does not shift the tabs.
    RECT area = GetScreenRect();
    OffsetRect(&area, -area.left, -area.top);
    if (m_panelOffImage)
        area.right -= ImageWidth(m_panelOffImage.get()) * 4 / 3;
    return area;
}

CString MWinTagBarWin::CutToWidth(const CString& text, int width) const
{
    if (!m_font || text.IsEmpty())
        return text;
    int fitted = width;
    // FitText answers how many characters fit, and the rest is cut off without a mark.
    return text.Left(m_font->FitText(fitted, text.GetString(), text.GetLength(), false));
}

std::vector<MWinTagBarWin::Tab> MWinTagBarWin::GetTabs() const
{
    IWindowRoster& roster = GetWindowRoster();
    const int count = roster.GetCount();
    std::vector<Tab> tabs;
    // One window needs no tabs. Callers test for the empty list, which also keeps DrawStrips from
    // dividing by zero.
    if (count < 2)
        return tabs;
    const RECT area = GetTabArea();
    const int width = area.right - area.left;
    // Tabs stand 2 pixels apart and the rounding remainder is shared between both ends. Three
    // windows in 208 pixels give gaps = 4, slot = (208 - 4 - 4) / 3 = 66 and pad = (208 - 198 - 4)
    // / 2 = 3, so the slots start at 3, 71 and 139.
    const int gaps = 2 * count - 2;
    const int slot = (width - gaps - 4) / count;
    const int pad = (width - slot * count - gaps) / 2;
    for (int index = 0; index < count; ++index)
    {
        const int left = area.left + pad + index * (slot + 2);
        Tab tab = {{left + 1, area.top - 2, left + slot - 1, area.bottom - 4},
                   CString(),
                   index == roster.GetCurrentIndex(),
                   roster.IsLoading(index)};
        // From kNumberedTabs windows on, a tab shows its number counted from 1 in place of a
        // title.
        if (count >= kNumberedTabs)
            tab.label.Format(u"%d", index + 1);
        else
        {
            const CString title = roster.GetWindowTitle(index);
            tab.label = CutToWidth(title.IsEmpty() ? CString(kUntitled) : title, slot - 1);
        }
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

bool MWinTagBarWin::ShowsTitleOnly() const
{
    // m_dialogPage is the value from the last BeforePaint, so the choice matches the title stored
    // with it.
    return GetWindowRoster().GetCount() < 2 || m_dialogPage;
}

void MWinTagBarWin::DrawContent(MDrawContext* surface)
{
    // A touch bar shows the title or the tabs. Without touch, the thin strip shows just the
    // strips, a bar that has neither the focus nor the top panel shows the title above the strips,
    // and in the remaining case the tabs appear.
    if (m_touch)
    {
        if (ShowsTitleOnly())
            DrawTitle(surface);
        else
            DrawTabs(surface);
    }
    else if (IsTitleStrip())
    {
        surface->FillRect(GetScreenRect(), &MSkin::GetCurrent()->tabBar.backgroundTop);
        DrawStrips(surface);
    }
    else if (!IsActive() && !TopPanelOn())
    {
        DrawTitle(surface);
        DrawStrips(surface);
    }
    else
        DrawTabs(surface);
    // The lines come last so that they lie over the tabs and strips.
    DrawBottomLines(surface);
}

void MWinTagBarWin::DrawBottomLines(MDrawContext* surface)
{
    MSkinTabBar& look = MSkin::GetCurrent()->tabBar;
    const RECT& bar = GetScreenRect();
    surface->SelectPen(look.bottomLinePen.get());
    surface->DrawLine(bar.left, bar.bottom - 1, bar.right, bar.bottom - 1);
    surface->SelectPen(look.secondBottomLinePen.get());
    surface->DrawLine(bar.left, bar.bottom - 2, bar.right, bar.bottom - 2);
    surface->SelectPen(nullptr);
}

void MWinTagBarWin::DrawBackgroundAndPanelButton(MDrawContext* surface)
{
    MSkinTabBar& look = MSkin::GetCurrent()->tabBar;
    const RECT& bar = GetScreenRect();
    surface->FillSplit(bar, &look.backgroundTop, &look.backgroundBottom, 50, true);
    // Both images are null on a bar without touch, and then no button is drawn.
    IImageObject* panel = TopPanelOn() ? m_panelOnImage.get() : m_panelOffImage.get();
    if (panel)
        surface->DrawImageAligned(panel, RECT{GetTabArea().right, bar.top, bar.right, bar.bottom},
                                  kCentreBoth);
}

void MWinTagBarWin::DrawTitle(MDrawContext* surface)
{
    DrawBackgroundAndPanelButton(surface);
    const RECT area = GetTabArea();
    RECT text = {area.left + 4, area.top + (m_touch ? 4 : 2), area.right, area.bottom};
    if (!m_touch && m_secure && m_lockImage)
    {
        // The text stops 4 pixels short of the lock: with the area ending at 240 and a lock 12
        // wide, the lock starts at 224 and the text ends at 220.
        const int lockLeft = area.right - ImageWidth(m_lockImage.get()) - 4;
        text.right = lockLeft - 4;
        surface->DrawImageAligned(m_lockImage.get(), RECT{lockLeft, area.top, area.right, area.bottom}, 0x10);
    }
    surface->SelectFont(m_font);
    surface->SetTextColor(MSkin::GetCurrent()->tabBar.title);
    surface->DrawText(m_title.IsEmpty() ? kUntitled : m_title.GetString(), text, DT_LEFT | DT_SINGLELINE);
}

MSkinTabLook& MWinTagBarWin::LookOf(bool current, bool loading, bool activeLook) const
{
    MSkinTabBar& look = MSkin::GetCurrent()->tabBar;
    // Being current outranks loading, so a current window that loads keeps the current look. The
    // active look makes a difference to the current tab alone.
    if (current)
        return activeLook ? look.activeCurrent : look.inactiveCurrent;
    return loading ? look.loading : look.idle;
}

void MWinTagBarWin::DrawTabs(MDrawContext* surface)
{
    const std::vector<Tab> tabs = GetTabs();
    if (tabs.empty())
        return;
    DrawBackgroundAndPanelButton(surface);
    const bool active = IsActive();
    const RECT area = GetTabArea();
    surface->SelectFont(m_font);
    for (const Tab& tab : tabs)
    {
        MSkinTabLook& look = LookOf(tab.current, tab.loading, active);
        surface->FillSplit(tab.rect, &look.fillTop, &look.fillBottom, 50, true);
        RECT frame = tab.rect;
        // The frames lie outside the fill. For a tab from 4 to 68 the inner one spans 3 to 69 and
        // the outer one 2 to 70, just where the outer frame of the next tab, which starts at 72,
        // begins.
        InflateRect(&frame, 1, 1);
        surface->SelectPen(look.innerPen.get());
        surface->DrawFrameCutCorners(frame, 2);
        InflateRect(&frame, 1, 1);
        surface->SelectPen(look.outerPen.get());
        surface->DrawFrameCutCorners(frame, 3);
        surface->SelectPen(nullptr);
        surface->SetTextColor(look.text);
        surface->DrawText(tab.label.GetString(),
                          RECT{tab.rect.left, area.top + 3, tab.rect.right, area.bottom},
                          DT_CENTER | DT_SINGLELINE);
    }
}

void MWinTagBarWin::DrawStrips(MDrawContext* surface)
{
    const std::vector<Tab> tabs = GetTabs();
    if (tabs.empty())
        return;
    const int count = static_cast<int>(tabs.size());
    const int gap = count < 5 ? 3 : 2;
    const int margin = gap;
    const RECT& bar = GetScreenRect();
    const int width = bar.right - bar.left;
    // Three windows in a bar 240 wide have gap and margin 3, so strip = (240 - 6 - 6) / 3 = 76 and
    // row = 234, and the first strip starts at (240 - 234) / 2 = 3.
    const int strip = (width - 2 * margin - (count - 1) * gap) / count;
    const int row = count * strip + (count - 1) * gap;
    // In the thin strip form the current window's colour tells whether the bar has the focus;
    // beside a title it keeps the active look.
    const bool activeLook = IsActive() || !IsTitleStrip();
    int left = bar.left + (width - row) / 2;
    for (const Tab& tab : tabs)
    {
        MSkinTabLook& look = LookOf(tab.current, tab.loading, activeLook);
        surface->FillRect(RECT{left, bar.bottom - kStripRowHeight, left + strip, bar.bottom}, &look.fillTop);
        left += strip + gap;
    }
    MSkinTabBar& look = MSkin::GetCurrent()->tabBar;
    surface->SelectPen(look.secondBottomLinePen.get());
    surface->DrawLine(bar.left, bar.bottom - 2, bar.right, bar.bottom - 2);
    surface->SelectPen(look.stripRowPen.get());
    surface->DrawLine(bar.left, bar.bottom - 1, bar.right, bar.bottom - 1);
    surface->SelectPen(nullptr);
}

int MWinTagBarWin::TabAt(POINT point) const
{
    const RECT area = GetTabArea();
    const int width = area.right - area.left;
    // NOTE: a bar narrower than its top-panel button has no tab area to divide
    if (width <= 0)
        return -1;
    const int x = point.x - GetScreenRect().left;
    // The area is divided evenly instead of testing each tab's rectangle, so the gaps between tabs
    // count as well. With three windows in 208 pixels, x = 100 gives 300 / 208 = 1, the second
    // tab. OnPenDown sorts out points beyond the area's right end before it asks.
    return x < area.left ? -1 : (x - area.left) * GetWindowRoster().GetCount() / width;
}

int MWinTagBarWin::OnPenDown(POINT point, IUINotify*)
{
    if (!PtInRect(&GetScreenRect(), point))
        return 0;
    MUIBridge& bridge = MUIBridge::GetInstance();
    // The panel button is tested first, so it works on a dialog page too, where taps on the rest
    // of the bar are used up without effect.
    if (point.x - GetScreenRect().left >= GetTabArea().right)
        bridge.SendCommand(WindowCommand::kToggleTopPanel, 0);
    else if (!m_dialogPage)
    {
        const int tab = TabAt(point);
        if (tab < 0)
            bridge.SendCommand(WindowCommand::kToggleTopPanel, 0);
        else
            bridge.SendCommand(WindowCommand::kSwitchToWindow + static_cast<UINT>(tab), 0);
        // OnDoubleTap compares against this tab and this time.
        m_lastTab = tab;
        m_lastTapTick = GetTickCount();
    }
    return 1;
}

int MWinTagBarWin::OnPenMove(POINT point, IUINotify*)
{
    // Nothing happens on a move, but inside the bar it is claimed so that it goes no further; the
    // pen up does the same.
    return PtInRect(&GetScreenRect(), point) ? 1 : 0;
}

int MWinTagBarWin::OnPenUp(POINT point, IUINotify*)
{
    return PtInRect(&GetScreenRect(), point) ? 1 : 0;
}

LRESULT MWinTagBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    switch (command)
    {
    case IDisplayZone::kKeyDown:
        return OnKey(ArgumentOf<IDisplayZone::kKeyDown>(argument));
    case WindowCommand::kDoubleTap:
    {
        const POINT* point = ArgumentOf<WindowCommand::kDoubleTap>(argument);
        return point ? OnDoubleTap(*point) : -1;
    }
    case WindowCommand::kBarMenu:
        return IsActive() ? ShowWindowsMenu() : -1;
    case WindowCommand::kContextMenu:
        return IsActive() ? 1 : -1;
    case WindowCommand::kSkinChanged:
        LoadImages();
        Invalidate(false);
        // The answer is -1 although the images were replaced, as for a command the bar does not
        // know.
        return -1;
    default:
        return -1;
    }
}

LRESULT MWinTagBarWin::OnKey(UINT key)
{
    IWindowRoster& roster = GetWindowRoster();
    // Up is the one key let through while the bar is inactive, because it is the key that brings
    // the focus here.
    if (!IsVisible() || roster.GetCount() < 2 || roster.IsDialogPage() || !(IsActive() || key == kVkUp))
        return -1;
    MUIBridge& bridge = MUIBridge::GetInstance();
    MQZPage* page = roster.GetCurrentPage();
    switch (key)
    {
    case kVkLeft:
        bridge.SendCommand(WindowCommand::kPreviousWindow, 0);
        return 1;
    case kVkRight:
        bridge.SendCommand(WindowCommand::kNextWindow, 0);
        return 1;
    case kVkUp:
        if (IsActive() || !page || !page->IsAtTop())
            return -1;
        // The page's mark and the bar's flag change together, and the redraw comes after both so
        // that it shows the new state.
        page->SetHasSideBar(true);
        SetActive(true);
        bridge.Redraw(false);
        return 1;
    case kVkDown:
        // The focus is given back even when there is no current page to unmark.
        if (page)
            page->SetHasSideBar(false);
        SetActive(false);
        bridge.Redraw(false);
        return 1;
    default:
        return -1;
    }
}

LRESULT MWinTagBarWin::ShowWindowsMenu()
{
    IWindowRoster& roster = GetWindowRoster();
    std::vector<CString> titles;
    for (int index = 0; index < roster.GetCount(); ++index)
        titles.push_back(roster.GetWindowTitle(index));
    MMenuItemList menu;
    AddWindowListItems(menu, false, titles, roster.GetCurrentIndex());
    // The menu hangs below the current window's share of the bar: with 240 pixels, three windows
    // and index 2 it opens at 240 / 3 * 2 = 160 from the bar's left edge.
    const RECT& bar = GetScreenRect();
    // active means two windows or more
    menu.popupX = bar.left + (bar.right - bar.left) / roster.GetCount() * roster.GetCurrentIndex();
    menu.popupY = bar.bottom;
    SendToView<WindowCommand::kPopupMenu>(&menu);
    return 1;
}

LRESULT MWinTagBarWin::OnDoubleTap(const POINT& point)
{
    if (!PtInRect(&GetScreenRect(), point))
        return -1;
    if (m_dialogPage)
        return 1;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 0x20, that is 32 milliseconds.
    const DWORD elapsed = GetTickCount() - m_lastTapTick;
    if (elapsed < kDoubleTapMin || elapsed > kDoubleTapMax)
        return -1;
    // Two quick taps on different tabs are two switches, so nothing is closed.
    if (TabAt(point) != m_lastTab)
        return 1;
    // With the tab forgotten, another double tap closes nothing until a new pen down has named a
    // tab.
    m_lastTab = -1;
    m_lastTapTick = 0;
    // The earlier pen down has already sent the switch to this tab, so the window to close is the
    // current one.
    MUIBridge::GetInstance().SendCommand(WindowCommand::kCloseCurrentWindow, 0);
    Invalidate(true);
    return 1;
}

void MWinTagBarWin::Dump(CString& out, int level)
{
    MWindowView::Dump(out, level);
    // The tabs are no windows of their own, so they are worked out here and added one level below
    // the bar's line.
    for (const Tab& tab : GetTabs())
    {
        BeginDumpLine(out, level + 1, u"tab", tab.rect);
        AppendDumpText(out, tab.label);
        AppendDumpFlag(out, tab.current, u"current");
        AppendDumpFlag(out, tab.loading, u"loading");
        out += u'\n';
    }
}
