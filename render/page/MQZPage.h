#pragma once

#include "render/page/MSelectionRange.h"

#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "contracts/MPageRequest.h"
#include "render/zone/MZoneView.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class IImageObject;
class IScriptAction;
class MBinData;
class MBrush;
class MBtnBar;
class MControl;
class MDivRegion;
class MFont;
class MHtmlControl;
class MHtmlForm;
class MHtmlSelect;
class MImageRegion;
class MLinkControl;
class MMenuItemList;
struct MMenuItem;
class MRegion;
class MResource;
class MStringRegion;
class NameValueList;

// The laid-out page: the one document every loader, local page and download page builds through the
// typesetter and the view engines paint, scroll and tap. It keeps the content regions in document order, the
// background regions, the resources (forms, controls, images), the focus, the selection, the scroll
// position, the content size, a revision that tells painters and caches that it changed, and the objects of
// one page (its request, menu, button table, brush, source bytes and script action). As a zone view it holds
// the page's own zones (a side bar, a search box) and its view rectangle is its client rectangle.
//
// Threads: a loading thread builds the page through the typesetter while the UI thread paints and taps it.
// NOTE: one page lock (GetLock) guards the region lists and every region's geometry: the typesetter holds it
// around each layout and append, Relayout for its whole pass, and painters and hit tests while they read. The
// lookups below take it themselves (it is recursive); a painter that walks the regions itself holds it for
// the walk. Growing the lists under the lock never moves memory under a reader. Focus, selection and scroll
// belong to the UI thread. The lock is never held while sending a synchronous message to the UI thread.
// The page's zones are added (MTypeSet::AddPageZone), laid out and painted under the lock too; the events
// the UI thread hands them are not.
class MQZPage : public MZoneView
{
public:
    // Kept reserves of the two region lists.
    static constexpr size_t kRegionReserve = 1024;
    static constexpr size_t kBackgroundReserve = 2024;
    // The deepest nesting the region dump shows by indentation.
    static constexpr int kMaxDumpIndent = 32;

    // Empty, laid out in {0, 0, the UI's layout width, the UI's view height}.
    MQZPage();
    ~MQZPage() override;
    MQZPage(const MQZPage&) = delete;
    MQZPage& operator=(const MQZPage&) = delete;

    zentlib::MLock* GetLock() { return &m_lock; }

    // Lifetime.

    // Deletes the brush, the focused control's popup, every region, background and resource, the menu and the
    // soft-key item.
    void Clear();
    // Empties the page for rebuilding in place: Clear, selection reset, the page's zones removed, focus 0,
    // scroll 0/0, content size from the view.
    void Reset();

    // Adding content (the typesetter).

    // Appends; revision + 1.
    void AddRegion(std::unique_ptr<MRegion> region);
    void AddBackground(std::unique_ptr<MRegion> region);
    // Appends (a control learns its page and its field a handle); no revision change.
    void AddResource(std::unique_ptr<MResource> resource);
    void AddResourceIfSet(std::unique_ptr<MResource> resource);
    // Replaces the source bytes (the old ones deleted).
    void SetSourceData(std::unique_ptr<MBinData> buffer);
    MBinData* GetSourceData() const { return m_sourceData.get(); }
    // Replaces the button table (the old one deleted).
    void SetButtonTable(std::unique_ptr<MBtnBar> table);
    MBtnBar* GetButtonTable();
    bool HasTables() const { return m_hasTables != 0; }
    void SetHasTables(bool value) { m_hasTables = value ? 1 : 0; }
    bool HasSideBar() const { return m_hasSideBar != 0; }
    void SetHasSideBar(bool value) { m_hasSideBar = value ? 1 : 0; }
    // Offers an arrived image to every content region, then to every background region; revision + 1.
    void NotifyResource(const CString& url, IImageObject* object);
    // Gives the image to every image region with that image id; the revision moves on when one takes it.
    void SetImageById(IImageObject* object, int imageId);
    // Gives a field the next handle of this page's counter (when it has none).
    void GiveFieldHandle(MHtmlControl& field);

    // Regions. Indices are those of document order; the lists are read under the page lock.

    int GetRegionCount();
    // Null outside the list.
    MRegion* GetRegion(int index);
    MRegion* GetLastRegion();
    std::vector<MRegion*>& GetRegions() { return m_regions; }
    int GetBackgroundCount();
    MRegion* GetBackground(int index);
    int GetResourceCount();
    MResource* GetResource(int index);
    int GetRevision() const { return m_revision.load(); }
    void BumpRevision() { m_revision++; }
    // A number no other page of the process had: a page made where a released one lay is still told apart
    // from it by what keeps pictures of pages (the page tile cache).
    std::uint64_t GetSerial() const { return m_serial; }

    // Page objects.

    // The request that built the page. Loaders fill it before they hand the page to its window; what they
    // learn later goes through the locked title below.
    MPageRequest& GetRequest() { return m_request; }
    const MPageRequest& GetRequest() const { return m_request; }
    // Marked by the proxy loader before it hands the page on: the page came from the maker's proxy servers,
    // whatever road its blocks give its links (the request's mode).
    void SetFromProxyRoad() { m_fromProxyRoad = 1; }
    bool IsFromProxyRoad() const { return m_fromProxyRoad != 0; }
    void SetTitle(const CString& title);
    CString GetTitle();
    MFont* GetBaseFont() const { return m_baseFont.load(); }
    void SetBaseFont(MFont* font) { m_baseFont.store(font); }
    // The page's objects are replaced under the page lock (a loading thread sets them while the UI thread
    // uses them); a painter holds the lock while it paints with the brush.
    MBrush* GetBrush();
    // Replaces the background brush (the old one deleted).
    void SetBrush(std::unique_ptr<MBrush> brush);
    MMenuItemList* GetMenu();
    // The old list cleared and deleted.
    void SetMenu(std::unique_ptr<MMenuItemList> menu);
    // The item the right soft key runs on this page, or null (the window steps through its history then).
    const MMenuItem* GetSoftKeyItem();
    void SetSoftKeyItem(std::unique_ptr<MMenuItem> item);
    IScriptAction* GetScriptAction();
    // The old action deleted.
    void SetScriptAction(std::unique_ptr<IScriptAction> action);
    // The content item whose side bar the page shows, and the name the proxy loader caches the page under
    // (empty: not cached); set while the page is typeset, under the page lock.
    void SetSiteBarName(const CString& name) { m_siteBarName.Set(name); }
    CString GetSiteBarName() { return m_siteBarName.Get(); }
    void SetCacheName(const CString& name) { m_cacheName.Set(name); }
    CString GetCacheName() { return m_cacheName.Get(); }
    // The side bar docks at the top or the bottom, and the page has a scroll bar zone of its own.
    bool HasSideBarScroll() const { return m_sideBarScroll != 0; }
    void SetSideBarScroll(bool value) { m_sideBarScroll = value ? 1 : 0; }

    // View, size, scroll and coordinates.

    // The view rectangle in view coordinates: the zone's client rectangle, kept under the lock for the
    // threads that lay the page out.
    RECT GetViewRect();
    int GetViewWidth();
    int GetViewHeight();
    // The zone view's layout (the page's zones dock, the rest is the view), under the lock.
    void Layout(const RECT& available, bool force) override;
    // The page's zones, under the lock.
    void Paint(MDrawContext* surface, IUINotify* notify) override;
    LPCWSTR GetClassName() const override { return u"MQZPage"; }
    int GetContentHeight() const { return m_contentHeight.load(); }
    int GetContentWidth() const { return m_contentWidth.load(); }
    void SetContentHeight(int height) { m_contentHeight.store(height); }
    void SetContentWidth(int width) { m_contentWidth.store(width); }
    // Nothing for a scalable page. Content height := the bottom of the last line of regions, + 25 when that
    // exceeds the view height; with withWidth, content width := the greatest right edge of regions of
    // non-zero width less the view's left (at least 0), else max(0, -view left).
    void UpdateContentSize(int withWidth);
    bool IsWiderThanView();
    int GetMaxScrollY();
    int GetMaxScrollX();
    int GetScrollY() const { return m_scrollY; }
    int GetScrollX() const { return m_scrollX; }
    // A value below 0 or above the maximum is clamped and answers false.
    bool SetScrollY(int y);
    bool SetScrollX(int x);
    void PageToScreen(POINT& out, POINT point);
    void ScreenToPage(POINT& out, POINT point);
    void PageRectToScreen(RECT& out, const RECT& rect);
    // {scroll y, scroll x, focus index}.
    void GetViewState(int out[3]) const;
    bool SetViewState(const int state[3]);
    // The region's vertical (and, unless verticalOnly, horizontal) extent overlaps the view's; touching
    // counts.
    bool IsRegionVisible(const MRegion& region, bool verticalOnly);
    // True for check 0; else when the region lies wholly in the view's height or covers it, or overlaps it
    // by at least twice the UI's normal font height.
    bool IsFocusableInView(const MRegion& region, int check);
    // The index range of regions that may intersect [y, y + height] (painting and tile building); first >
    // last when none.
    void FindRegionsInBand(int y, int height, int& first, int& last);

    // Zoom and overview.

    bool IsScalable() const { return m_scalable != 0; }
    void SetScalable(bool value) { m_scalable = value ? 1 : 0; }
    MPageZoom& GetZoom() { return m_zoom; }
    bool IsReducedView() const { return m_scalable && !m_zoom.overview; }
    // Shown reduced by (d - n) / d: a reduced view with 0 < n < d.
    // NOTE: a reduction of d or more (or a denominator of 0) shows the page unreduced rather than dividing by
    // nothing or turning it over.
    bool HasReduction() const
    {
        return IsReducedView() && m_zoom.reduction > 0 && m_zoom.reduction < m_zoom.denominator;
    }
    bool IsOverviewView() const { return m_scalable && m_zoom.overview; }
    void LeaveOverview() { m_zoom.overview = 0; }
    // Content width > 3 x view width / 2.
    bool IsWideForOverview();
    bool EnterOverviewIfWide();
    // d - (d x view width) / content width: the largest reduction the zoom commands allow; 0 for a page
    // without content.
    int FitReduction();
    bool IsAnimating() const { return m_animating != 0; }
    void SetAnimating(bool value) { m_animating = value ? 1 : 0; }
    void StopAnimating() { m_animating = 0; }
    // The time counted towards the request's auto-refresh interval (ms), on the UI thread.
    int GetRefreshElapsed() const { return m_refreshElapsed; }
    void SetRefreshElapsed(int elapsed) { m_refreshElapsed = elapsed; }
    // Whether the page is shown without the page tile cache.
    bool IsNoTiling() const { return m_noTiling != 0; }
    void SetNoTiling(bool value) { m_noTiling = value ? 1 : 0; }
    bool AllowsFocusWrap() const { return m_allowsFocusWrap != 0; }
    void SetAllowsFocusWrap(bool value) { m_allowsFocusWrap = value ? 1 : 0; }

    // Focus: a region index (-1: none); a region is focusable when it has an active control.

    int GetFocusIndex() const { return m_focusIndex; }
    void SetFocusIndex(int index) { m_focusIndex = index; }
    MRegion* GetFocusRegion();
    MControl* GetFocusControl();
    MLinkControl* GetFocusLinkControl();
    const WCHAR* GetFocusCommand();
    void CloseFocusPopup();
    // index -1: the last region; an index outside the list answers false. Mode 2 scrolls the region to the
    // top, 3 to the bottom edge, 4 to the middle (unclamped).
    bool FocusRegion(int mode, int index);
    // The next region (in that direction, from `from`) whose active control is another than the focused
    // one's; -1 when none.
    int NextFocusIndexFrom(int forward, int from);
    int NextFocusIndex(int forward);
    bool FocusLast();
    // A normal page: no focusable region before the focused one and scroll y 0. A scalable page: in overview
    // mode scroll y at 0, else the server-page view's cursor on the top line.
    bool IsAtTop();
    // The control region under the point, the last one first, an image link only when nothing else is
    // there; -1 when none.
    int FindControlRegionAt(POINT point);
    // The first region of that kind (-1: any) under the point; -1 when none.
    int FindRegionAt(POINT point, int kind);
    MImageRegion* GetFocusImageRegion();
    int FindNearestCell(int x1, int y1, int x2, int y2);
    bool RestoreFocus(const PageViewPos& record);
    void SaveScrollForControl(PageViewPos& record);
    int GetControlTopByName(const CString& name);

    // Lookups: controls through the regions, fields and forms through the resources.

    // Each moves the index one step (forward, else back) and answers the first match there on; null at the
    // ends. -1 matches any kind or type.
    MRegion* NextRegionOfKind(int& index, int kind, bool forward);
    MControl* NextControlOfKind(int& index, int kind, bool forward);
    MHtmlControl* NextFieldOfType(int& index, int type, bool forward);
    MResource* NextResourceOfType(int& index, int type, bool forward);
    MControl* FindControlByName(const CString& name);
    int FindControlIndexByName(const CString& name);
    bool HasControl(const MControl* control);
    MControl* FindControlById(int id);
    // The last resource of that type whose id is id.
    MResource* FindResourceById(int id, int type);
    // By handle name ("id" and its serial).
    MResource* FindResourceByName(const CString& name);
    MHtmlForm* FindFormByName(const CString& name);
    MHtmlControl* FindFieldById(const CString& id);
    MHtmlControl* FindFieldByName(const CString& name, bool needValue, const MHtmlControl* exclude);
    MHtmlControl* FindFieldByNumber(int number, int type);
    MHtmlControl* FindFieldByHandle(const CString& handle);
    MHtmlForm* FindFormByFieldHandle(const CString& handle);
    MHtmlSelect* FindSelectById(const CString& id);

    // Form values (false when the field is not found).

    bool GetFieldValueById(const CString& id, CString& out);
    bool GetFieldValueByName(const CString& name, CString& out);
    bool GetFieldIntById(const CString& id, int& out);
    bool SetFieldValueById(const CString& id, const CString& value);
    bool GetCheckedById(const CString& id, bool& out);
    bool GetSelectIndexById(const CString& id, int& out);
    bool GetSelectIndexShortById(const CString& id, short& out);
    // The first field of that name; for radios the first checked one.
    bool GetSubmitValueByName(const CString& name, CString& out);
    // Adds {key, value} for every changed field with a key (checks and radios "check", selects the selected
    // indices each with "%d,"), then every field takes its state as its default.
    void CollectFieldValues(NameValueList& list);
    // For text regions of links to url: state 1 gives 3, 2 gives 2, 3 gives 0; revision + 1 when any changed.
    void SetLinkStateByUrl(const CString& url, int state);

    // Collapsible blocks: set or toggle the block's collapsed state, then Relayout.
    bool ShowDivBlock(const CString& id, bool show);
    bool ToggleDivBlock(const CString& id);

    // Anchors: scrolls to the named anchor (name given, or the fragment of url when url is this page's).
    bool GoToAnchor(const CString& url, const CString& name);

    // Text.

    // Searches on from the last match in inOut {region, offset, region, end offset}; false when nothing more.
    bool FindText(const CString& text, MSelectionRange& inOut, bool forward);
    bool ShowSelection(const MSelectionRange& range, int margin);
    MSelectionRange& GetSelection() { return m_selection; }
    // Recomputes the selection from its drag points.
    void ExtendSelection();
    bool GetSelectedText(CString& out);
    // 0 every region's text, 1 the selection, 2 the focused link's address, 3 the focused control's texts, 4
    // the texts in view, 5 the page URL, 6 the focused image's URL; false for other modes.
    bool GetCopyText(CString& out, int mode);
    bool GetFocusImageUrl(CString& out);
    int FindNextControlCommand(int index, CString& out, bool forward);
    void CollectRegionsInRect(std::vector<int>& out, const RECT& rect, bool activeOnly);
    // No regions and no zones of its own.
    bool IsEmpty();

    // Lays every region out again for the current view width (not for a scalable page), then the content
    // size; revision + 1 in every case.
    void Relayout();

    // The address-free dump: the page's line, then one line per region in document order (nested two spaces
    // deeper inside tables, cells and blocks), then the backgrounds. (The zone dump, DumpZones, shows the
    // page's zones.) NOTE: a line nested deeper than kMaxDumpIndent levels is indented as that level and
    // starts with its depth ("[40] "), so that the dump grows with the regions, not with their nesting.
    CString DumpRegions();

private:
    // The greatest bottom up to each region and the least top from each region on, kept for the revision.
    void UpdateBandIndex();
    // The drag's default range and exact hits (ExtendSelection).
    void SelectBetween(POINT upper, POINT lower);
    MDivRegion* FindDivMarker(const CString& id);
    // Appends the texts of the regions from..to (GetSelectedText's walk).
    void AppendRegionTexts(CString& out, int from, int to, int firstOffset, int lastOffset);

    zentlib::MLock m_lock;
    const std::uint64_t m_serial;
    std::atomic<BYTE> m_allowsFocusWrap{0};
    int m_scrollY = 0;
    int m_scrollX = 0;
    std::vector<std::unique_ptr<MResource>> m_resources;
    std::unique_ptr<MBinData> m_sourceData;
    // Flags a loading thread sets while the UI thread reads them.
    std::atomic<BYTE> m_hasTables{0};
    std::atomic<BYTE> m_hasSideBar{0};
    std::atomic<MFont*> m_baseFont{nullptr};
    std::atomic<int> m_revision{0};
    std::vector<MRegion*> m_regions;
    std::vector<MRegion*> m_backgrounds;
    MPageZoom m_zoom;
    MSelectionRange m_selection;
    std::atomic<BYTE> m_sideBarScroll{0};
    std::atomic<BYTE> m_scalable{0};
    BYTE m_animating = 0;
    std::atomic<BYTE> m_noTiling{0};
    int m_refreshElapsed = 0;
    int m_focusIndex = 0;
    std::unique_ptr<MBtnBar> m_buttonTable;
    std::unique_ptr<MBrush> m_brush;
    std::unique_ptr<MMenuItemList> m_menu;
    std::unique_ptr<MMenuItem> m_softKeyItem;
    MPageRequest m_request;
    BYTE m_fromProxyRoad = 0;
    zentlib::MGuarded<CString> m_siteBarName{m_lock};
    zentlib::MGuarded<CString> m_cacheName{m_lock};
    std::unique_ptr<IScriptAction> m_scriptAction;
    std::atomic<int> m_contentHeight{0};
    std::atomic<int> m_contentWidth{0};
    RECT m_viewRect = {};
    int m_nextFieldHandle = 1;
    std::vector<int> m_bandMaxBottom;
    std::vector<int> m_bandMinTop;
    int m_bandRevision = -1;
};

// The address of the page's request (its source URL), empty without a page: the site of the forms it shows.
const CString& PageUrlOf(const MQZPage* page);
