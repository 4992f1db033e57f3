/*
 * Builds the shared bars once and keeps them in step with the window and page on show. Before
 * painting, UpdateForWindow reads the window's state, ChooseButtonSet picks one of the prepared
 * sets, and SetButtonSet sends it to the command bar if its version differs from the last one
 * sent. That version number is the link between the parts: whoever changes a set must bump it, and
 * a skin change resets the remembered one. Page bars are reached through the page's zones, under
 * the page's lock.
 */
#include "ui/chrome/MChromeSet.h"
#include "contracts/ShellCommands.h"

#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MWindowZone.h"
#include "ui/chrome/CmdBarRows.h"
#include "ui/chrome/IChromeParts.h"
#include "ui/chrome/MCmdBarWin.h"
#include "ui/chrome/MSPCmdBarWin.h"

#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "device/DeviceInfo.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"

#include <iterator>
#include <vector>

namespace
{

constexpr WCHAR kWinZone[] = u"WinZone";
// Equals the index of the null entry in kSoftKeyLabels, so the value kept for a page's own item
// has no label of its own in the table.
constexpr int kOwnSoftKeyItem = 7;
constexpr WCHAR kSideBar[] = u"SideBar";

// The right soft key's label by window state; null for a state without one.
const WCHAR* const kSoftKeyLabels[] = {
    CmdBarRows::kStopLabel,
    u"Отправить",
    CmdBarRows::kBackLabel,
    u"",
    CmdBarRows::kBackLabel,
    u"Сглаживание",
    u"Переключить",
    nullptr,
    u"ОК",
};

void FillWithOverviewButton(MBtnBar& set, const MBtnRow& button)
{
    set.AddRows(CmdBarRows::kDefault);
    set.AddRow(button);
}

bool IsEditingText(MQZPage& page)
{
    const MControl* focused = page.GetFocusControl();
    return focused && focused->GetKind() == MControl::kTextInput && focused->IsEditing();
}

// Every bar view of the page's "WinZone" zones, in order; with a name, only the bars of that name.
template <class Visit> void ForEachPageBar(MQZPage& page, LPCWSTR name, Visit visit)
{
    // The lock is held for the whole walk, so visit runs under it and should stay short.
    MLockGuard guard(page.GetLock());
    for (int index = 0; index < page.GetZoneCount(); ++index)
    {
        IDisplayZone* zone = page.GetZoneAt(index);
        // The name alone does not prove the type: a zone of another class with this name gives
        // null from the cast and is passed over.
        auto* winZone = zone && zone->GetName() == kWinZone ? dynamic_cast<MWindowZone*>(zone) : nullptr;
        MWindowView* bar = winZone ? winZone->GetView() : nullptr;
        if (bar && (!name || bar->HasName(name)))
            visit(bar);
    }
}

// The page's side bars select the link of the page shown: a bar is kept for the pages of its content item.
void SelectPageLink(MQZPage& page)
{
    if (page.GetSiteBarName().IsEmpty())
        return;
    const CString link = page.GetCacheName();
    ForEachPageBar(page, kSideBar,
                   [&](MWindowView* bar)
                   {
                       // A side bar that is not a button bar has no link to select and is left as
                       // it is.
                       if (auto* buttons = dynamic_cast<MButtonBarWin*>(bar))
                           buttons->SelectByName(link.GetString());
                   });
}

} // namespace

// The soft-key bar receives this while the button sets are still empty, so its constructor must
// not ask for them. The window list's zone can only be made after the list itself.
MChromeSet::MChromeSet(IChromeParts& parts) : m_parts(parts)
{
    const bool pocketPc = IsPocketPC();
    m_tabBar = m_parts.MakeTabBar();
    if (pocketPc)
        m_commandBar = zentlib::MakeRef<MCmdBarWin>();
    else
        m_commandBar = zentlib::MakeRef<MSPCmdBarWin>(this);
    m_default.AddRows(CmdBarRows::kDefault);
    FillWithOverviewButton(m_overview, CmdBarRows::kOverviewButton);
    FillWithOverviewButton(m_reducedView, CmdBarRows::kReducedViewButton);
    if (pocketPc)
        m_searchBar = m_parts.MakeSearchBar();
    else
    {
        m_smartphoneEdit = std::make_unique<MBtnBar>();
        m_smartphoneEdit->AddRows(CmdBarRows::kSmartphoneEdit);
    }
    m_find.AddRows(CmdBarRows::kFind);
    m_windowList = m_parts.MakeWindowList();
    if (m_windowList)
        m_windowListZone = zentlib::MakeRef<MWindowZoneTest>(m_windowList.Get());
    // Registered last, so code that finds the set in the slot gets one whose bars and sets are
    // complete.
    ServiceSlot<IChromeSet>::Set(this);
}

MChromeSet::~MChromeSet()
{
    ServiceSlot<IChromeSet>::Set(nullptr);
}

void MChromeSet::UpdateForWindow(IDisplayEngine* window)
{
    ChromeWindowState state;
    if (m_parts.GetWindowState(window, &state) && state.page)
        UpdateCommandBar(state.notify, state.ownButtons, state.page);
}

LRESULT MChromeSet::OfferDoubleTap(POINT viewPoint)
{
    if (!m_tabBar || !m_tabBar->IsVisible())
        return -1;
    // The point is passed by the address of this parameter, so the tab bar may use it only during
    // the call.
    return m_tabBar->OnCommandOf<WindowCommand::kDoubleTap>(&viewPoint, nullptr);
}

void MChromeSet::UpdateCommandBar(IUINotify* notify, const MBtnSet* windowSet, MQZPage* page)
{
    SetButtonSet(ChooseButtonSet(notify, windowSet, page));
}

// The order of the tests is the priority. The early returns skip ShowLoading, so only the three
// built-in sets at the end swap Back and Stop. Just the chosen set is brought up to date; the
// other two may hold an old Stop until they are chosen again, when the same call corrects them.
MBtnBar* MChromeSet::ChooseButtonSet(IUINotify* notify, const MBtnSet* windowSet, MQZPage* page)
{
    if (m_smartphoneEdit && page && IsEditingText(*page))
        return m_smartphoneEdit.get();
    // The test is on the bar and not on the device, so a Pocket PC whose parts gave no search bar
    // also gets the find set.
    if (!m_searchBar && !MUIApp::GetInstance().GetFindText().IsEmpty())
        return &m_find;
    if (MBtnBar* own = page ? page->GetButtonTable() : nullptr)
        return own;
    if (windowSet)
        return WindowButtonSet(*windowSet);
    MBtnBar* set = &m_default;
    if (page && page->IsScalable() && page->IsWideForOverview())
        set = page->IsReducedView() ? &m_reducedView : &m_overview;
    ShowLoading(*set, notify && notify->HasPending());
    return set;
}

MBtnBar* MChromeSet::WindowButtonSet(const MBtnSet& rows)
{
    // Rows are recognised by address and count, not by content. A window that wants other buttons
    // must give another table or another count; editing rows in place goes unnoticed.
    if (rows.rows != m_windowRows || rows.count != m_windowRowCount)
    {
        m_windowRows = rows.rows;
        m_windowRowCount = rows.count;
        m_windowSet.Clear();
        for (int index = 0; index < rows.count; ++index)
            m_windowSet.AddRow(rows.rows[index]);
    }
    return &m_windowSet;
}

void MChromeSet::ShowLoading(MBtnBar& set, bool loading)
{
    const int shown = loading ? WindowCommand::kStop : WindowCommand::kBack;
    const int replaced = loading ? WindowCommand::kBack : WindowCommand::kStop;
    // Does nothing if the wanted button is already there, which keeps the version steady between
    // paints. When loading starts, Stop is not found, so the Back item is taken and turned into
    // Stop in its own place. A set with neither button stays unchanged.
    MBtnItem* item = set.FindByCommand(shown) ? nullptr : set.FindByCommand(replaced);
    if (!item)
        return;
    item->command = shown;
    item->icon = loading ? CmdBarRows::kStopIcon : CmdBarRows::kBackIcon;
    item->label = loading ? CmdBarRows::kStopLabel : CmdBarRows::kBackLabel;
    // Without a new version SetButtonSet would take the set for the one already sent and the bar
    // would keep the old button.
    set.BumpVersion();
}

void MChromeSet::SetButtonSet(MBtnBar* set)
{
    // Only the version is compared, not which set it belongs to, so this relies on two different
    // sets not sharing a version.
    if (!set || set->GetVersion() == m_versionSent)
        return;
    m_versionSent = set->GetVersion();
    // The rows live only until this function returns, so the command bar must take what it needs
    // from them during the command.
    std::vector<MBtnRow> rows(static_cast<size_t>(set->GetCount()));
    for (int index = 0; index < set->GetCount(); ++index)
        set->GetItem(index)->GetRow(&rows[static_cast<size_t>(index)]);
    const MBtnSet buttons = {rows.data(), set->GetCount()};
    m_commandBar->OnCommandOf<WindowCommand::kSetButtons>(&buttons, nullptr);
}

// Null means that the label on screen can stay. For example, after a page's own item the kept
// state is 7; state 2 then answers the Back label and is kept, and asking again in state 2 gives
// null. The own item's text belongs to the page's item and is valid only as long as that is.
const WCHAR* MChromeSet::GetRightSoftKeyLabel()
{
    const int state = m_parts.GetSoftKeyState();
    if (state < 0)
        return nullptr;
    IUINotify* current = MUIApp::GetInstance().GetCurrentNotify();
    MQZPage* page = current ? current->GetPage() : nullptr;
    if (const MMenuItem* own = page ? page->GetSoftKeyItem() : nullptr)
    {
        m_softKeyState = kOwnSoftKeyItem;
        return own->text.GetString();
    }
    if (state == m_softKeyState)
        return nullptr;
    m_softKeyState = state;
    return state < static_cast<int>(std::size(kSoftKeyLabels)) ? kSoftKeyLabels[state] : nullptr;
}

// Starts from the window and cuts off the visible bars. With a window from 0 to 320, a tab bar
// ending at 20 and a command bar starting at 294, the result runs from 20 to 295.
void MChromeSet::GetPageRect(RECT* out)
{
    *out = {};
    m_parts.GetWindowRect(out);
    if (m_commandBar && m_commandBar->IsVisible())
        out->bottom = m_commandBar->GetScreenRect().top + 1;
    if (m_tabBar && m_tabBar->IsVisible())
        out->top = m_tabBar->GetScreenRect().bottom;
}

void MChromeSet::OnPageShown(MQZPage* page)
{
    // Done before the null test, so the window list closes even when there is no page.
    if (m_windowList)
        m_windowList->SetVisible(false);
    if (!page)
        return;
    SelectPageLink(*page);
    const bool tabBarActive = m_tabBar && m_tabBar->IsActive();
    bool focused = false;
    ForEachPageBar(*page, nullptr,
                   [&](MWindowView* bar)
                   {
                       // Keeps the first active bar and clears the rest. With A inactive and B and
                       // C active, B stays active and C is switched off; an active tab bar makes
                       // all of them lose it.
                       if (!tabBarActive && !focused && bar->IsActive())
                           focused = true;
                       else
                           bar->SetActive(false);
                   });
    page->SetHasSideBar(tabBarActive || focused);
}

void MChromeSet::SetActiveBar(MQZPage* page, LPCWSTR which)
{
    const bool toSideBar = which && CString(which) == kSideBar;
    bool activated = false;
    if (page)
    {
        SelectPageLink(*page);
        ForEachPageBar(*page, kSideBar,
                       [&](MWindowView* bar)
                       {
                           // The flag changes after the call, so the first side bar gets true and
                           // later ones false. For another name it stays false and each side bar
                           // is switched off.
                           bar->SetActive(toSideBar && !activated);
                           activated = activated || toSideBar;
                       });
    }
    if (m_tabBar && m_tabBar->IsVisible())
        m_tabBar->SetActive(false);
    if (page)
        page->SetHasSideBar(activated);
}

void MChromeSet::ApplySkin(int index)
{
    SelectSkin(index);
    // The sets themselves have not changed, so their versions would hold back the sending; -1
    // stands for nothing sent yet.
    m_versionSent = -1;
}

void MChromeSet::SelectSkin(int index)
{
    // Images and skin are in place before the command goes out, so a receiver that reads them gets
    // the new ones.
    MSkinImageTable::GetInstance().Fill(index);
    MSkin::Select(index);
    MUIBridge::GetInstance().SendCommand(WindowCommand::kSkinChanged, 0);
    MWindowView::BumpSkinGeneration();
}

void MChromeSet::NotifySettingsChanged()
{
    MWindowView::BumpSkinGeneration();
    MUIBridge::GetInstance().SendCommand(ShellCommand::kSettingsChanged, 0);
}

void MChromeSet::RefreshBars()
{
    // Posted, not sent, since this method may be called outside the UI thread.
    MUIBridge::GetInstance().PostCommand(WindowCommand::kRefreshBars, 0);
    if (m_tabBar)
        m_tabBar->Invalidate(false);
}

MWindowView* MChromeSet::GetBottomBar()
{
    // The bottom bar is the command bar on both kinds of device, so this and GetCommandBar give
    // the same view.
    return m_commandBar.Get();
}

MWindowView* MChromeSet::GetCommandBar()
{
    return m_commandBar.Get();
}

bool MChromeSet::IsWindowListVisible()
{
    return m_windowList && m_windowList->IsVisible();
}

LRESULT MChromeSet::OnWindowListCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Goes through the zone, which checks only that the list exists, so a hidden window list still
    // receives commands.
    return m_windowListZone ? m_windowListZone->OnCommand(command, argument, notify) : -1;
}
