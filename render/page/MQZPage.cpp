/*
 * Holds a page's regions, backgrounds, resources and menu, along with its scroll, zoom and focus
 * state. Regions and resources are added first, Relayout then places them and UpdateContentSize
 * measures the result, from which the scroll limits and the overview choice follow. Adding or
 * moving regions raises m_revision, which tells UpdateBandIndex that its search arrays are stale.
 * Methods that hold m_lock call others that take it again, so the lock must let the same thread
 * re-enter.
 */
#include "render/page/MQZPage.h"

#include "render/page/MControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MImageRegion.h"
#include "render/page/MReTypeset.h"
#include "render/page/MRegion.h"

#include "base/stream/MBinData.h"
#include "contracts/IScriptAction.h"
#include "contracts/MMenuItemList.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MUIApp.h"
#include "render/zone/MBtnBar.h"

#include <algorithm>
#include <climits>

namespace
{

std::uint64_t NextPageSerial()
{
    // The first page gets 1. The atomic counter keeps serials distinct when pages are made on
    // several threads.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The region lists hold plain pointers they own, so the objects are deleted one by one before the
// list is emptied.
void DeleteAll(std::vector<MRegion*>& regions)
{
    for (MRegion* region : regions)
        delete region;
    regions.clear();
}

} // namespace

MQZPage::MQZPage() : m_serial(NextPageSerial())
{
    m_regions.reserve(kRegionReserve);
    m_backgrounds.reserve(kBackgroundReserve);
    MUIApp& app = MUIApp::GetInstance();
    // Reductions are counted against the page font height: with 16 and a reduction of 4 the page
    // shows at 12/16 of its size.
    m_zoom.denominator = app.GetPageFontHeight();
    m_selection.Reset();
    // Layout sets m_viewRect, which UpdateContentSize reads, so it has to come first.
    Layout(RECT{0, 0, app.GetLayoutWidth(), app.GetViewHeight()}, false);
    UpdateContentSize(1);
}

MQZPage::~MQZPage()
{
    Clear();
}

void MQZPage::Clear()
{
    MLockGuard guard(&m_lock);
    m_brush.reset();
    CloseFocusPopup();
    // Regions can refer to controls, and m_resources owns the controls added to the page, so the
    // regions go before the resources.
    DeleteAll(m_regions);
    DeleteAll(m_backgrounds);
    m_resources.clear();
    if (m_menu)
        m_menu->Clear();
    m_menu.reset();
    m_softKeyItem.reset();
    m_buttonTable.reset();
}

void MQZPage::Reset()
{
    MLockGuard guard(&m_lock);
    m_hasTables = 0;
    m_hasSideBar = 0;
    Clear();
    m_selection.Reset();
    ClearZones();
    const RECT& outer = GetOuterRect();
    // The outer size stands for a scalable page, where UpdateContentSize returns at once; for
    // others the call below replaces it.
    m_contentHeight = outer.bottom - outer.top;
    m_contentWidth = outer.right - outer.left;
    m_focusIndex = 0;
    m_scrollY = 0;
    m_scrollX = 0;
    UpdateContentSize(1);
}

void MQZPage::AddRegion(std::unique_ptr<MRegion> region)
{
    MLockGuard guard(&m_lock);
    // The pointer is released only after push_back, so if the list fails to grow the unique_ptr
    // still frees the region.
    m_regions.push_back(region.get());
    (void)region.release(); // the list's now
    m_revision++;
}

void MQZPage::AddBackground(std::unique_ptr<MRegion> region)
{
    MLockGuard guard(&m_lock);
    m_backgrounds.push_back(region.get());
    (void)region.release(); // the list's now
    m_revision++;
}

void MQZPage::AddResource(std::unique_ptr<MResource> resource)
{
    MLockGuard guard(&m_lock);
    // Taken before the move, which leaves the unique_ptr empty.
    MResource* added = resource.get();
    m_resources.push_back(std::move(resource));
    if (auto* control = dynamic_cast<MControl*>(added))
        control->SetPage(this);
}

void MQZPage::AddResourceIfSet(std::unique_ptr<MResource> resource)
{
    // AddResource would store a null entry, so an empty pointer is dropped here.
    if (resource)
        AddResource(std::move(resource));
}

void MQZPage::GiveFieldHandle(MHtmlControl& field)
{
    MLockGuard guard(&m_lock);
    // Handle 0 means none given yet. A field keeps its first handle, so a second call changes
    // nothing.
    if (field.GetHandle() == 0)
        field.SetHandle(m_nextFieldHandle++);
}

void MQZPage::SetSourceData(std::unique_ptr<MBinData> buffer)
{
    m_sourceData = std::move(buffer);
}

void MQZPage::NotifyResource(const CString& url, IImageObject* object)
{
    MLockGuard guard(&m_lock);
    // The loop does not stop at a match, since several regions may show the same address.
    for (MRegion* region : m_regions)
        region->OnResourceArrived(url, object);
    for (MRegion* region : m_backgrounds)
        region->OnResourceArrived(url, object);
    m_revision++;
}

void MQZPage::SetImageById(IImageObject* object, int imageId)
{
    MLockGuard guard(&m_lock);
    // Unlike NotifyResource this leaves the backgrounds out. Every region with the id takes the
    // image, and each match raises the revision.
    for (MRegion* region : m_regions)
        if (region->GetKind() == MRegion::kImage)
        {
            // The cast relies on kImage being answered by MImageRegion or a class derived from it.
            auto* image = static_cast<MImageRegion*>(region);
            if (image->GetImageId() == imageId)
            {
                image->SetImage(object);
                m_revision++;
            }
        }
}

int MQZPage::GetRegionCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_regions.size());
}

MRegion* MQZPage::GetRegion(int index)
{
    MLockGuard guard(&m_lock);
    // The region stays the page's: the pointer must not be deleted by the caller or used after
    // Clear.
    return index >= 0 && index < static_cast<int>(m_regions.size()) ? m_regions[static_cast<size_t>(index)]
                                                                    : nullptr;
}

MRegion* MQZPage::GetLastRegion()
{
    MLockGuard guard(&m_lock);
    return m_regions.empty() ? nullptr : m_regions.back();
}

int MQZPage::GetBackgroundCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_backgrounds.size());
}

MRegion* MQZPage::GetBackground(int index)
{
    MLockGuard guard(&m_lock);
    return index >= 0 && index < static_cast<int>(m_backgrounds.size())
               ? m_backgrounds[static_cast<size_t>(index)]
               : nullptr;
}

int MQZPage::GetResourceCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_resources.size());
}

MResource* MQZPage::GetResource(int index)
{
    MLockGuard guard(&m_lock);
    return index >= 0 && index < static_cast<int>(m_resources.size())
               ? m_resources[static_cast<size_t>(index)].get()
               : nullptr;
}

void MQZPage::SetTitle(const CString& title)
{
    MLockGuard guard(&m_lock);
    m_request.title = title;
}

CString MQZPage::GetTitle()
{
    MLockGuard guard(&m_lock);
    return m_request.title;
}

MBrush* MQZPage::GetBrush()
{
    MLockGuard guard(&m_lock);
    return m_brush.get();
}

void MQZPage::SetBrush(std::unique_ptr<MBrush> brush)
{
    MLockGuard guard(&m_lock);
    m_brush = std::move(brush);
}

const MMenuItem* MQZPage::GetSoftKeyItem()
{
    MLockGuard guard(&m_lock);
    return m_softKeyItem.get();
}

void MQZPage::SetSoftKeyItem(std::unique_ptr<MMenuItem> item)
{
    MLockGuard guard(&m_lock);
    m_softKeyItem = std::move(item);
}

MMenuItemList* MQZPage::GetMenu()
{
    MLockGuard guard(&m_lock);
    return m_menu.get();
}

void MQZPage::SetMenu(std::unique_ptr<MMenuItemList> menu)
{
    MLockGuard guard(&m_lock);
    if (m_menu)
        m_menu->Clear();
    m_menu = std::move(menu);
}

IScriptAction* MQZPage::GetScriptAction()
{
    MLockGuard guard(&m_lock);
    return m_scriptAction.get();
}

void MQZPage::SetScriptAction(std::unique_ptr<IScriptAction> action)
{
    MLockGuard guard(&m_lock);
    m_scriptAction = std::move(action);
}

RECT MQZPage::GetViewRect()
{
    MLockGuard guard(&m_lock);
    return m_viewRect;
}

int MQZPage::GetViewWidth()
{
    // Both edges come from one copy taken under the lock, so they belong to the same layout.
    const RECT view = GetViewRect();
    return view.right - view.left;
}

int MQZPage::GetViewHeight()
{
    const RECT view = GetViewRect();
    return view.bottom - view.top;
}

void MQZPage::Layout(const RECT& available, bool force)
{
    MLockGuard guard(&m_lock);
    MZoneView::Layout(available, force);
    // Scrolling, zooming and visibility tests read this copy, so it has to be renewed after each
    // layout of the base class.
    m_viewRect = *MZoneView::GetRect();
}

void MQZPage::Paint(MDrawContext* surface, IUINotify* notify)
{
    MLockGuard guard(&m_lock);
    MZoneView::Paint(surface, notify);
}

void MQZPage::SetButtonTable(std::unique_ptr<MBtnBar> table)
{
    MLockGuard guard(&m_lock);
    m_buttonTable = std::move(table);
}

MBtnBar* MQZPage::GetButtonTable()
{
    MLockGuard guard(&m_lock);
    return m_buttonTable.get();
}

void MQZPage::UpdateContentSize(int withWidth)
{
    MLockGuard guard(&m_lock);
    if (m_scalable)
        return;
    int height = 0;
    if (!m_regions.empty())
    {
        const int lastTop = m_regions.back()->GetY();
        // Walks back until a region starts above the last one, and counts that region too, as a
        // taller neighbour may reach lower than the last. Tops 0, 40, 40 with bottoms 40, 90, 60
        // are read as 60, 90, 40 and give 90.
        for (auto it = m_regions.rbegin(); it != m_regions.rend(); ++it)
        {
            height = std::max(height, (*it)->GetBottom());
            if ((*it)->GetY() < lastTop)
                break;
        }
    }
    // Only content taller than the view gets the extra room: in a view of 300, a height of 400
    // becomes 425 and 300 stays 300.
    if (height > m_viewRect.bottom - m_viewRect.top)
        height += 25;
    m_contentHeight = height;
    int width = 0;
    if (withWidth)
    {
        for (const MRegion* region : m_regions)
            if (region->GetWidth() != 0)
                width = std::max(width, region->GetRight());
        // Right edges are measured from the page's zero, so the view's left is taken off: right
        // edge 330 and left 10 give 320.
        width -= m_viewRect.left;
    }
    else
    {
        width = -m_viewRect.left;
    }
    m_contentWidth = std::max(0, width);
}

bool MQZPage::IsWiderThanView()
{
    return GetContentWidth() > GetViewWidth();
}

int MQZPage::GetMaxScrollY()
{
    int view = GetViewHeight();
    // A reduced view covers more of the page: 300 pixels with denominator 16 and reduction 4 cover
    // 300 * 16 / 12 = 400, so content of 1000 scrolls to 600. The reduction must stay below the
    // denominator, or this divides by zero.
    if (HasReduction())
        view = view * m_zoom.denominator / (m_zoom.denominator - m_zoom.reduction);
    return std::max(0, GetContentHeight() - view);
}

int MQZPage::GetMaxScrollX()
{
    int view = GetViewWidth();
    if (HasReduction())
        view = view * m_zoom.denominator / (m_zoom.denominator - m_zoom.reduction);
    return std::max(0, GetContentWidth() - view);
}

namespace
{

// Stores the value held within 0 and maximum, and answers whether it fitted as given. With maximum
// 600, 650 stores 600 and answers false, while 600 itself answers true.
bool ClampScroll(int& target, int value, int maximum)
{
    if (value < 0)
    {
        target = 0;
        return false;
    }
    if (value > maximum)
    {
        target = maximum;
        return false;
    }
    target = value;
    return true;
}

} // namespace

bool MQZPage::SetScrollY(int y)
{
    return ClampScroll(m_scrollY, y, GetMaxScrollY());
}

bool MQZPage::SetScrollX(int x)
{
    return ClampScroll(m_scrollX, x, GetMaxScrollX());
}

void MQZPage::PageToScreen(POINT& out, POINT point)
{
    const RECT view = GetViewRect();
    if (HasReduction())
    {
        const int scale = m_zoom.denominator - m_zoom.reduction;
        // With denominator 16 and reduction 4, a point 80 right of the scroll position lands 80 *
        // 12 / 16 = 60 from the view's left.
        out.x = view.left + (point.x - m_scrollX) * scale / m_zoom.denominator;
        out.y = view.top + (point.y - m_scrollY) * scale / m_zoom.denominator;
        return;
    }
    out.x = point.x - m_scrollX;
    out.y = point.y - m_scrollY + view.top;
}

void MQZPage::ScreenToPage(POINT& out, POINT point)
{
    const RECT view = GetViewRect();
    if (HasReduction())
    {
        // NOTE: the view's left is taken away once here, as PageToScreen adds it once, so this is its
        // inverse.
        const int scale = m_zoom.denominator - m_zoom.reduction;
        // Whole-number division can shift a round trip: with 16 and 4, page offset 5 goes to 3 on
        // the screen and comes back as 4.
        out.x = m_scrollX + (point.x - view.left) * m_zoom.denominator / scale;
        out.y = m_scrollY + (point.y - view.top) * m_zoom.denominator / scale;
        return;
    }
    out.x = point.x + m_scrollX;
    out.y = point.y - view.top + m_scrollY;
}

void MQZPage::PageRectToScreen(RECT& out, const RECT& rect)
{
    POINT corner = {};
    PageToScreen(corner, POINT{rect.left, rect.top});
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (HasReduction())
    {
        const int scale = m_zoom.denominator - m_zoom.reduction;
        // The size is scaled apart from the corner, so equal page sizes give equal screen sizes
        // wherever they start.
        width = width * scale / m_zoom.denominator;
        height = height * scale / m_zoom.denominator;
    }
    out = RECT{corner.x, corner.y, corner.x + width, corner.y + height};
}

void MQZPage::GetViewState(int out[3]) const
{
    out[0] = m_scrollY;
    out[1] = m_scrollX;
    out[2] = m_focusIndex;
}

bool MQZPage::SetViewState(const int state[3])
{
    // The order must match GetViewState: vertical scroll, horizontal scroll, focus. The values are
    // stored as given, without the limits SetScrollY and SetScrollX apply.
    m_scrollY = state[0];
    m_scrollX = state[1];
    m_focusIndex = state[2];
    return true;
}

bool MQZPage::IsRegionVisible(const MRegion& region, bool verticalOnly)
{
    MLockGuard guard(&m_lock);
    const int viewHeight = m_viewRect.bottom - m_viewRect.top;
    const int viewWidth = m_viewRect.right - m_viewRect.left;
    // Touching counts as visible: a region whose bottom equals the scroll position passes.
    if (region.GetBottom() < m_scrollY || region.GetY() > m_scrollY + viewHeight)
        return false;
    return verticalOnly || (region.GetRight() >= m_scrollX && region.GetX() <= m_scrollX + viewWidth);
}

bool MQZPage::IsFocusableInView(const MRegion& region, int check)
{
    if (check == 0)
        return true;
    MLockGuard guard(&m_lock);
    const int top = m_scrollY;
    const int bottom = m_scrollY + m_viewRect.bottom - m_viewRect.top;
    // Passes a region wholly inside the view, and one so tall that it covers the view from top to
    // bottom.
    if ((region.GetY() >= top && region.GetBottom() <= bottom) ||
        (region.GetY() <= top && region.GetBottom() >= bottom))
        return true;
    const int overlap = std::min(bottom, region.GetBottom()) - std::max(top, region.GetY());
    // A partly shown region needs two text lines in view. With font height 16 that is 32 pixels,
    // so a region from 100 to 200 fails when the view ends at 130.
    return overlap >= 2 * MUIApp::GetInstance().GetNormalFontHeight();
}

void MQZPage::UpdateBandIndex()
{
    // The size is compared as well because Clear empties the regions without raising the revision.
    if (m_bandRevision == m_revision.load() && m_bandMaxBottom.size() == m_regions.size())
        return;
    const size_t count = m_regions.size();
    m_bandMaxBottom.resize(count);
    m_bandMinTop.resize(count);
    int bottom = INT_MIN;
    // Greatest bottom so far, from the front: bottoms 40, 90, 60 give 40, 90, 90.
    for (size_t i = 0; i < count; i++)
        m_bandMaxBottom[i] = bottom = std::max(bottom, m_regions[i]->GetBottom());
    int top = INT_MAX;
    for (size_t i = count; i-- > 0;)
        m_bandMinTop[i] = top = std::min(top, m_regions[i]->GetY());
    m_bandRevision = m_revision.load();
}

// Gives the span of indexes that holds every region touching the band; regions inside the span may
// still lie outside the band. With maximum bottoms 40, 90, 90 and minimum tops 0, 20, 20, y 50 and
// height 10 give 1 to 2. Nothing found leaves first above last: y 100 gives 3 and 2.
void MQZPage::FindRegionsInBand(int y, int height, int& first, int& last)
{
    MLockGuard guard(&m_lock);
    UpdateBandIndex();
    // NOTE: table cells restart at their row's top, so the regions are not in top order; the search runs over
    // the greatest bottom so far and the least top from there on, which are in order whatever the layout.
    first = static_cast<int>(std::lower_bound(m_bandMaxBottom.begin(), m_bandMaxBottom.end(), y) -
                             m_bandMaxBottom.begin());
    last = static_cast<int>(std::upper_bound(m_bandMinTop.begin(), m_bandMinTop.end(), y + height) -
                            m_bandMinTop.begin()) -
           1;
}

bool MQZPage::IsWideForOverview()
{
    // A view of 240 sets the limit at 360, so content of 361 is the first to count as wide.
    return GetContentWidth() > 3 * GetViewWidth() / 2;
}

bool MQZPage::EnterOverviewIfWide()
{
    if (!IsWideForOverview())
        return false;
    m_zoom.overview = 1;
    // The frame is only moved down to the scroll position, never up.
    if (m_scrollY > m_zoom.frameY)
        m_zoom.frameY = m_scrollY;
    return true;
}

int MQZPage::FitReduction()
{
    // NOTE: the view width is fitted to the content width, whatever the page's height, so a long page is
    // not reduced to nothing; a page without content allows no reduction.
    const int content = GetContentWidth();
    if (content <= 0)
        return 0;
    // Denominator 16, view 240 and content 480 give 16 - 8 = 8, half size. Content narrower than
    // the view gives a negative result.
    return m_zoom.denominator - m_zoom.denominator * GetViewWidth() / content;
}

void MQZPage::Relayout()
{
    MLockGuard guard(&m_lock);
    if (!m_scalable)
    {
        MReTypeset relayout(this);
        if (m_request.mode == MPageRequest::kModeProxy)
            relayout.fitImages = 1;
        relayout.Run();
        // Measured after the run, since the regions' new places decide the content size.
        UpdateContentSize(1);
    }
    // Raised once the regions have moved, so the next band search rebuilds its arrays from the new
    // places.
    m_revision++;
}

CString MQZPage::DumpRegions()
{
    MLockGuard guard(&m_lock);
    CString out;
    out.Format(u"MQZPage [%d,%d %dx%d] content %dx%d\n", m_viewRect.left, m_viewRect.top,
               m_viewRect.right - m_viewRect.left, m_viewRect.bottom - m_viewRect.top, GetContentWidth(),
               GetContentHeight());
    int depth = 1;
    for (const MRegion* region : m_regions)
    {
        const int nesting = region->GetDumpNesting();
        // A closing region steps back before its own line and an opening one indents only the
        // lines after it, so the pair stands at one depth. Depth does not fall below 1.
        if (nesting < 0 && depth > 1)
            depth--;
        out += CString(u' ', 2 * std::min(depth, kMaxDumpIndent));
        // Past the greatest indent the depth is printed as a number, as the indent no longer shows
        // it.
        if (depth > kMaxDumpIndent)
            out.AppendFormat(u"[%d] ", depth);
        out += region->Dump() + u"\n";
        if (nesting > 0)
            depth++;
    }
    for (const MRegion* background : m_backgrounds)
        out += u"  " + background->Dump() + u"\n";
    return out;
}

const CString& PageUrlOf(const MQZPage* page)
{
    // A static empty string, so the returned reference stays valid when there is no page.
    static const CString none;
    return page ? page->GetRequest().GetSourceUrl() : none;
}
