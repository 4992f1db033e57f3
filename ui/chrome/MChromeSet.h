#pragma once

#include "contracts/IWindowChrome.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/RefPtr.h"
#include "render/zone/MBtnBar.h"

#include <cstdint>
#include <memory>

class IChromeParts;
class MButtonBarWin;
struct MBtnSet;

// The one set of bars all browser windows share: the tab bar, the command bar (Pocket PC) or soft-key bar
// (Smartphone), the search bar (Pocket PC), the window list with its zone, and the button sets the command
// bar shows. Before a window is painted it gives the command bar the set for that window's state, with Back
// turned into Stop while the window loads; it labels the Smartphone's right soft key, keeps the bar focus of
// pages with side bars, applies skins and asks for bar refreshes. Registered in ServiceSlot<IChromeSet>
// while it exists. UI thread only, except RefreshBars.
class MChromeSet : public IChromeSet, public IWindowChrome
{
public:
    // Builds the bars and sets, in order: tab bar, command bar (the soft-key bar when the device is no
    // Pocket PC), the default, overview and reduced-view sets, the Smartphone's edit set or the Pocket PC's
    // search bar, the find set, the window list and its zone. parts (not owned) outlives the set.
    explicit MChromeSet(IChromeParts& parts);
    ~MChromeSet() override;
    MChromeSet(const MChromeSet&) = delete;
    MChromeSet& operator=(const MChromeSet&) = delete;

    // IWindowChrome: UpdateCommandBar for a window that has a page.
    void UpdateForWindow(IDisplayEngine* window) override;
    // The tab bar's answer to command 0xA14 at the point while it is shown, else -1.
    LRESULT OfferDoubleTap(POINT viewPoint) override;

    // IChromeSet.
    // The window list is hidden, the page's side bars select the link of the page (the page's cache name, on
    // a page with a site bar), and of the page's bars only the first active one keeps the focus (none while
    // the tab bar has it); the page's bar-focus flag follows.
    void OnPageShown(MQZPage* page) override;
    // Posts command 0xA12 and invalidates the tab bar.
    void RefreshBars() override;
    MWindowView* GetBottomBar() override;
    bool IsWindowListVisible() override;
    MWindowView* GetCommandBar() override;
    MWindowView* GetTabBar() override { return m_tabBar.Get(); }
    MWindowView* GetSearchBar() override { return m_searchBar.Get(); }
    IDisplayZone* GetWindowListZone() override { return m_windowListZone.Get(); }
    LRESULT OnWindowListCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The page's side bars select the page's link as above; the first takes the key focus when which is
    // "SideBar", every other one loses it; the tab bar loses it too. The page's bar-focus flag tells whether
    // a side bar has it.
    void SetActiveBar(MQZPage* page, LPCWSTR which) override;

    // Chooses the set for the window's state, the first that applies: the Smartphone's edit set while the
    // page's text field is edited; the find set while a find text is remembered and there is no search bar;
    // the page's own set; the window's own set (windowSet, may be null); else the reduced-view or overview
    // set for a scalable page wide enough for the overview, the default set for any other. In those last
    // three Back becomes Stop while the sink has a pending action, and Stop Back again when it has none.
    void UpdateCommandBar(IUINotify* notify, const MBtnSet* windowSet, MQZPage* page);
    // The set goes to the command bar (command 0x1801) unless its version is the one sent last. Null does
    // nothing.
    void SetButtonSet(MBtnBar* set);
    // The text of the current page's own soft-key item, every time; else the right soft key's label for the
    // current window's state when that state changed since the last answer. Null when it did not, when the
    // state has no label, or without a window.
    const WCHAR* GetRightSoftKeyLabel();
    void GetPageRect(RECT* out) override;
    // SelectSkin, and the next UpdateCommandBar sends its set again.
    void ApplySkin(int index);
    // The built-in images for the screen mode and the skin of that index (above 3: skin 0), command 0xA17,
    // and every bar redraws. Start-up applies the settings before the bars exist, which are then built with
    // them.
    static void SelectSkin(int index);
    // Every bar redraws, then command 0xA0F.
    static void NotifySettingsChanged();

private:
    MBtnBar* ChooseButtonSet(IUINotify* notify, const MBtnSet* windowSet, MQZPage* page);
    // The window's own rows as a set, filled again when the window gives other rows.
    MBtnBar* WindowButtonSet(const MBtnSet& rows);
    static void ShowLoading(MBtnBar& set, bool loading);

    IChromeParts& m_parts;
    std::int64_t m_versionSent = -1;
    MBtnBar m_default;
    MBtnBar m_overview;
    MBtnBar m_reducedView;
    std::unique_ptr<MBtnBar> m_smartphoneEdit;
    MBtnBar m_find;
    MBtnBar m_windowSet;
    const MBtnRow* m_windowRows = nullptr;
    int m_windowRowCount = 0;
    zentlib::RefPtr<MWindowView> m_tabBar;
    zentlib::RefPtr<MButtonBarWin> m_commandBar;
    zentlib::RefPtr<MWindowView> m_searchBar;
    zentlib::RefPtr<MWindowView> m_windowList;
    zentlib::RefPtr<IDisplayZone> m_windowListZone;
    // The soft-key state whose label was answered last; 7 stands for a page's own soft-key item.
    int m_softKeyState = 7;
};
