/*
 * Keeps the page's focus as an index into the region list and works out the focused region,
 * control, link or image from that index on demand. Focus moves by walking the regions from the
 * current index and passing over those that belong to the control already focused, while taps are
 * resolved by hit-testing the same list. Because the index is stored rather than a pointer, it can
 * outlive the region it named, so the getters answer null when it falls outside the list. Walks
 * over the regions hold the page lock, and nested calls take it again.
 */
#include "render/page/MQZPage.h"

#include "render/page/MControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MImageRegion.h"
#include "render/page/MLinkControl.h"
#include "render/page/MRegion.h"

#include <algorithm>
#include <cstdlib>

MRegion* MQZPage::GetFocusRegion()
{
    return GetRegion(m_focusIndex);
}

MControl* MQZPage::GetFocusControl()
{
    // Held from the region lookup to the read of its control, so the list cannot change in
    // between.
    MLockGuard guard(&m_lock);
    MRegion* region = GetFocusRegion();
    return region ? region->GetActiveControl() : nullptr;
}

MLinkControl* MQZPage::GetFocusLinkControl()
{
    MControl* control = GetFocusControl();
    return control && control->GetKind() == MControl::kLink ? static_cast<MLinkControl*>(control) : nullptr;
}

const WCHAR* MQZPage::GetFocusCommand()
{
    MControl* control = GetFocusControl();
    return control ? control->GetCommand() : nullptr;
}

void MQZPage::CloseFocusPopup()
{
    if (MControl* control = GetFocusControl())
        control->ClosePopup();
}

// Modes other than 2, 3 and 4 move the focus and leave the scroll alone. With a region top of 500
// and a view height of 300, mode 3 scrolls to 200 and mode 4 to 350. On an empty page index -1
// stays -1 and answers false.
bool MQZPage::FocusRegion(int mode, int index)
{
    MLockGuard guard(&m_lock);
    const int count = static_cast<int>(m_regions.size());
    if (index == -1)
        index = count - 1;
    if (index < 0 || index >= count)
        return false;
    m_focusIndex = index;
    const int top = m_regions[static_cast<size_t>(index)]->GetY();
    const int viewHeight = m_viewRect.bottom - m_viewRect.top;
    if (mode == 2)
        m_scrollY = top;
    else if (mode == 3)
        m_scrollY = top - viewHeight;
    else if (mode == 4)
        m_scrollY = top - viewHeight / 2;
    return true;
}

// The region at from is itself not tested, so from may be one past the end for a backward walk.
// Several regions can share one control; comparing controls rather than indices makes one step
// leave all of them.
int MQZPage::NextFocusIndexFrom(int forward, int from)
{
    MLockGuard guard(&m_lock);
    const MControl* focused = GetFocusControl();
    const int count = static_cast<int>(m_regions.size());
    const int step = forward ? 1 : -1;
    for (int index = from + step; index >= 0 && index < count; index += step)
    {
        const MControl* control = m_regions[static_cast<size_t>(index)]->GetActiveControl();
        if (control && control != focused)
            return index;
    }
    return -1;
}

int MQZPage::NextFocusIndex(int forward)
{
    return NextFocusIndexFrom(forward, m_focusIndex);
}

bool MQZPage::FocusLast()
{
    MLockGuard guard(&m_lock);
    // One past the end lets the backward walk start at the last region. It also leaves no focused
    // control, so none is skipped. When no region has an active control the index ends as -1.
    m_focusIndex = static_cast<int>(m_regions.size());
    m_focusIndex = NextFocusIndexFrom(0, m_focusIndex);
    return true;
}

bool MQZPage::IsAtTop()
{
    // Earlier regions of the focused control itself do not count, since the walk skips them.
    if (!m_scalable)
        return NextFocusIndexFrom(0, m_focusIndex) == -1 && m_scrollY == 0;
    return m_zoom.overview ? m_scrollY < 1 : m_zoom.cursorY < 1;
}

int MQZPage::FindControlRegionAt(POINT point)
{
    MLockGuard guard(&m_lock);
    int imageLink = -1;
    for (int index = static_cast<int>(m_regions.size()) - 1; index >= 0; index--)
    {
        const MRegion* region = m_regions[static_cast<size_t>(index)];
        const MControl* control = region->GetActiveControl();
        if (!control || !region->HitTest(point))
            continue;
        if (!control->IsImageLink())
            return index;
        // Walking backwards, the first image link met is the last in document order; later hits
        // must not replace it.
        if (imageLink < 0)
            imageLink = index;
    }
    return imageLink;
}

// Walks forward, so where regions overlap the earliest wins, the opposite of FindControlRegionAt.
int MQZPage::FindRegionAt(POINT point, int kind)
{
    MLockGuard guard(&m_lock);
    for (size_t index = 0; index < m_regions.size(); index++)
    {
        const MRegion* region = m_regions[index];
        if ((kind == -1 || region->GetKind() == kind) && region->HitTest(point))
            return static_cast<int>(index);
    }
    return -1;
}

MImageRegion* MQZPage::GetFocusImageRegion()
{
    MLockGuard guard(&m_lock);
    const int count = static_cast<int>(m_regions.size());
    if (m_focusIndex < 0 || m_focusIndex >= count)
        return nullptr;
    if (const MControl* control = GetFocusControl())
    {
        // The search starts at the focused region, so an image of the same control that lies
        // before it is not found.
        for (int index = m_focusIndex; index < count; index++)
        {
            MRegion* region = m_regions[static_cast<size_t>(index)];
            if (region->GetKind() == MRegion::kImage && region->GetControl() == control)
                return static_cast<MImageRegion*>(region);
        }
        return nullptr;
    }
    MRegion* focused = m_regions[static_cast<size_t>(m_focusIndex)];
    if (focused->GetKind() == MRegion::kImage && m_focusIndex != count - 1)
        return static_cast<MImageRegion*>(focused);
    return nullptr;
}

int MQZPage::FindNearestCell(int x1, int y1, int x2, int y2)
{
    MLockGuard guard(&m_lock);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    // Both the limit and the running minimum: only distances 1 to 49 qualify, and a tie keeps the
    // earlier cell. With x1 = 100, x2 = 200 and cells at 100, 130 and 120, the first is skipped
    // and the one at 120 wins.
    int best = 50;
    int answer = -1;
    for (size_t index = 0; index < m_regions.size(); index++)
    {
        const MRegion* region = m_regions[index];
        if (region->GetKind() != MRegion::kServerCell || region->GetWidth() < 50)
            continue;
        if (region->GetBottom() < top || region->GetY() > bottom)
            continue;
        if (region->GetX() < left || region->GetX() > right)
            continue;
        const int distance = std::abs(region->GetX() - x1);
        if (distance != 0 && distance < best)
        {
            best = distance;
            answer = static_cast<int>(index);
        }
    }
    return answer;
}

// A false answer leaves focus and scroll as they were. The recorded scroll position is stored
// directly, without going through SetScrollY's clamping.
bool MQZPage::RestoreFocus(const PageViewPos& record)
{
    if (record.controlName.IsEmpty() || record.controlName == u"0")
        return false;
    const int index = FindControlIndexByName(record.controlName);
    if (index < 0)
        return false;
    m_focusIndex = index;
    m_scrollY = record.scrollY;
    MControl* control = GetFocusControl();
    if (!control)
        return true;
    if (control->GetKind() == MControl::kTextInput)
        control->Reopen(1);
    else if (control->GetKind() == MControl::kSelect)
    {
        // The cast gives null when the field is not a select, and the control is then left as it
        // is; a select is reopened only when its selection differs from the recorded one.
        auto* select = dynamic_cast<MHtmlSelect*>(control->GetField());
        if (select && select->GetSelectedIndex() != record.optionIndex)
            control->Reopen(1);
    }
    return true;
}

// The record keeps its old scroll position when the page has no control of that name.
void MQZPage::SaveScrollForControl(PageViewPos& record)
{
    if (GetControlTopByName(record.controlName) >= 0)
        record.scrollY = m_scrollY;
}

int MQZPage::GetControlTopByName(const CString& name)
{
    // Spans both the search and the indexing, so the index found still fits the list.
    MLockGuard guard(&m_lock);
    const int index = FindControlIndexByName(name);
    return index < 0 ? -1 : m_regions[static_cast<size_t>(index)]->GetY();
}
