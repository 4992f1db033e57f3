/*
 * Searches, selects and copies page text, working with positions in m_regions. A selection is a
 * start and an end, each a region index with a character offset. FindText produces such a range
 * for one match and ShowSelection scrolls to a range and stores it, while a mouse drag goes
 * through ExtendSelection and SelectBetween. GetSelectedText and GetCopyText read the result back,
 * appending to the caller's string without clearing it. The indices refer to the region list as it
 * was when they were set, so the end is clamped when the text is read.
 */
#include "render/page/MQZPage.h"

#include "render/page/MControl.h"
#include "render/page/MImageRegion.h"
#include "render/page/MLinkControl.h"
#include "render/page/MRegion.h"
#include "render/page/MStringRegion.h"

#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"

#include <algorithm>
#include <utility>

namespace
{

MStringRegion* AsText(MRegion* region)
{
    return region && region->GetKind() == MRegion::kText ? static_cast<MStringRegion*>(region) : nullptr;
}

} // namespace

// Each text region is searched by itself, so a phrase that runs across two regions is not found.
// When the answer is false, `inOut` is unchanged.
bool MQZPage::FindText(const CString& text, MSelectionRange& inOut, bool forward)
{
    if (text.IsEmpty())
        return false;
    MLockGuard guard(&m_lock);
    const int count = static_cast<int>(m_regions.size());
    const int step = forward ? 1 : -1;
    int region = inOut.startIndex;
    int offset = inOut.startOffset;
    const bool usable =
        region >= 0 && region < count &&
        (region == count - 1 || IsRegionVisible(*m_regions[static_cast<size_t>(region)], true));
    if (usable)
    {
        // Moves off the previous match so that it is not found again: after a match at offset 5,
        // the search resumes at 6 going forward or at 4 going backward.
        if (offset >= 0)
            offset += step;
    }
    else
    {
        region = forward ? 0 : count - 1;
        for (int i = region; i >= 0 && i < count; i += step)
            if (AsText(m_regions[static_cast<size_t>(i)]) &&
                IsRegionVisible(*m_regions[static_cast<size_t>(i)], true))
            {
                region = i;
                break;
            }
        offset = -1;
    }
    if (!forward && offset < 0)
        region--;
    // The starting offset applies to the first region alone; resetting it to -1 makes later ones
    // start at their first character, or at their last when going backward.
    for (; region >= 0 && region < count; region += step, offset = -1)
    {
        const MStringRegion* run = AsText(m_regions[static_cast<size_t>(region)]);
        if (!run || run->IsHidden())
            continue;
        const int from = offset >= 0 ? offset : (forward ? 0 : run->GetText().GetLength() - 1);
        const int found = run->FindText(text, from, forward);
        if (found >= 0)
        {
            inOut.startIndex = inOut.endIndex = region;
            inOut.startOffset = found;
            // The end offset names the last matched character: a 3-letter match found at 4 ends at
            // 6.
            inOut.endOffset = found + text.GetLength() - 1;
            return true;
        }
    }
    return false;
}

bool MQZPage::ShowSelection(const MSelectionRange& range, int margin)
{
    if (const MRegion* region = GetRegion(range.startIndex))
    {
        // Scrolls when the region's top lies outside the view, leaving `margin` above it; a region
        // that already starts in view stays where it is.
        if (region->GetY() < m_scrollY || region->GetY() > m_scrollY + GetViewHeight())
            SetScrollY(region->GetY() - margin);
        if (m_scalable && (region->GetX() < m_scrollX || region->GetX() > m_scrollX + GetViewWidth()))
            SetScrollX(region->GetX() - margin);
    }
    m_selection = range;
    return true;
}

void MQZPage::ExtendSelection()
{
    const RECT view = GetViewRect();
    // The drag start is combined with the scroll position stored beside it, so scrolling during
    // the drag does not shift it. With y 100, stored scroll 300 and view top 20, the page y is
    // 380.
    POINT start = {m_selection.dragStart.x + m_selection.dragScrollX,
                   m_selection.dragStart.y + m_selection.dragScrollY - view.top};
    POINT end = {};
    ScreenToPage(end, m_selection.dragEnd);
    if (start.y <= end.y)
        SelectBetween(start, end);
    else
        SelectBetween(end, start);
}

// Works in two stages. The text regions between the two heights first give whole lines as a
// fallback; then a point that hits a character replaces its end of the range with the exact
// offset. If no text region qualifies, the four values become -1.
void MQZPage::SelectBetween(POINT upper, POINT lower)
{
    MLockGuard guard(&m_lock);
    const int count = static_cast<int>(m_regions.size());
    int first = -1;
    int last = -1;
    for (int i = 0; i < count; i++)
    {
        const MStringRegion* run = AsText(m_regions[static_cast<size_t>(i)]);
        if (!run)
            continue;
        if (first < 0 && run->GetBottom() >= upper.y)
            first = i;
        if (first >= 0 && run->GetY() <= lower.y)
            last = i;
    }
    if (first < 0 || last < 0)
    {
        m_selection.startIndex = m_selection.startOffset = m_selection.endIndex = m_selection.endOffset = -1;
        return;
    }
    const MStringRegion* firstRun = AsText(m_regions[static_cast<size_t>(first)]);
    const MStringRegion* lastRun = AsText(m_regions[static_cast<size_t>(last)]);
    int startIndex = first;
    int startOffset = std::max(0, firstRun->LineStart(firstRun->LineAtY(upper.y)));
    int endIndex = last;
    const int lastLine = lastRun->LineAtY(lower.y);
    int endOffset = lastLine < 0 ? -1 : lastRun->LineEnd(lastLine);

    int upperHit = FindRegionAt(upper, MRegion::kText);
    int lowerHit = FindRegionAt(lower, MRegion::kText);
    int upperOffset =
        upperHit >= 0 ? AsText(m_regions[static_cast<size_t>(upperHit)])->OffsetAtPoint(upper) : -1;
    int lowerOffset =
        lowerHit >= 0 ? AsText(m_regions[static_cast<size_t>(lowerHit)])->OffsetAtPoint(lower) : -1;
    if (upperOffset < 0)
        upperHit = -1;
    if (lowerOffset < 0)
        lowerHit = -1;
    if (upperHit >= 0 && upperHit == lowerHit && upperOffset > lowerOffset)
        std::swap(upperOffset, lowerOffset);
    // The points are ordered by height, but regions by document order, and the two can disagree,
    // for example side by side on one line. The swap keeps the start before the end.
    if (upperHit >= 0 && lowerHit >= 0 && upperHit > lowerHit)
    {
        std::swap(upperHit, lowerHit);
        std::swap(upperOffset, lowerOffset);
    }
    if (upperHit >= 0)
    {
        startIndex = upperHit;
        startOffset = upperOffset;
    }
    if (lowerHit >= 0)
    {
        endIndex = lowerHit;
        endOffset = lowerOffset;
    }
    m_selection.startIndex = startIndex;
    m_selection.startOffset = startOffset;
    m_selection.endIndex = endIndex;
    m_selection.endOffset = endOffset;
}

// Takes no lock, so the caller must hold it. `from` and `to` are both included; the offsets trim
// just those two regions, and -1 as the last offset means up to the end of the text.
void MQZPage::AppendRegionTexts(CString& out, int from, int to, int firstOffset, int lastOffset)
{
    for (int i = from; i <= to; i++)
    {
        MRegion* region = m_regions[static_cast<size_t>(i)];
        if (region->IsHidden())
            continue;
        if (const MStringRegion* run = AsText(region))
        {
            CString part;
            run->GetTextRange(part, i == from ? firstOffset : 0, i == to ? lastOffset : -1);
            out += part;
        }
        else if (region->GetKind() == MRegion::kTypesetCommand)
        {
            out += region->GetText();
        }
    }
}

bool MQZPage::GetSelectedText(CString& out)
{
    if (!m_selection.IsValid())
        return false;
    MLockGuard guard(&m_lock);
    // With 10 regions and a stored end index of 12, reading stops at region 9. The stored end
    // offset belonged to another region, so -1 takes the text of region 9 to its end.
    const int last = std::min(m_selection.endIndex, static_cast<int>(m_regions.size()) - 1);
    AppendRegionTexts(out, m_selection.startIndex, last, m_selection.startOffset,
                      last == m_selection.endIndex ? m_selection.endOffset : -1);
    return true;
}

bool MQZPage::GetCopyText(CString& out, int mode)
{
    MLockGuard guard(&m_lock);
    switch (mode)
    {
    case 0:
        for (const MRegion* region : m_regions)
            out += region->GetText();
        return true;
    case 1:
        return GetSelectedText(out);
    case 2:
    {
        const MLinkControl* link = GetFocusLinkControl();
        if (!link)
            return false;
        if (StartsWith(link->GetUrl(), u"#"))
        {
            CString own;
            StripUrlFragment(m_request.GetSourceUrl(), own);
            out += own + link->GetUrl();
        }
        else
        {
            out += link->GetUrl();
        }
        return true;
    }
    case 3:
    {
        const MControl* control = GetFocusControl();
        if (!control)
            return false;
        for (const MRegion* region : m_regions)
            if (region->GetControl() == control)
                out += region->GetText();
        return true;
    }
    case 4:
    {
        // Copies the first unbroken run of visible regions and stops at the first one after it
        // that is not visible.
        bool inView = false;
        for (const MRegion* region : m_regions)
        {
            if (IsRegionVisible(*region, false))
            {
                inView = true;
                out += region->GetText();
            }
            else if (inView)
                break;
        }
        return true;
    }
    case 5:
        out += m_request.GetSourceUrl();
        return true;
    case 6:
    {
        CString url;
        if (!GetFocusImageUrl(url))
            return false;
        out += url;
        return true;
    }
    default:
        return false;
    }
}

bool MQZPage::GetFocusImageUrl(CString& out)
{
    MLockGuard guard(&m_lock);
    const MImageRegion* image = GetFocusImageRegion();
    if (!image)
    {
        const MRegion* focused = GetFocusRegion();
        if (!focused || focused->GetKind() != MRegion::kImage)
            return false;
        image = static_cast<const MImageRegion*>(focused);
    }
    // The key is the address with its size suffix ("#w,h").
    StripUrlFragment(image->GetKey(), out);
    // Mid(7) drops the seven letters of "fullimg" and keeps the rest, so "fullimg:" becomes
    // "http:" and "fullimgs:" becomes "https:".
    if (StartsWith(out, u"fullimg"))
        out = u"http" + out.Mid(7);
    return true;
}

// The search starts beside `index`, so the returned value can be passed in again to continue.
// `out` is written only on success.
int MQZPage::FindNextControlCommand(int index, CString& out, bool forward)
{
    MLockGuard guard(&m_lock);
    const int step = forward ? 1 : -1;
    for (index += step; index >= 0 && index < static_cast<int>(m_regions.size()); index += step)
    {
        const MControl* control = m_regions[static_cast<size_t>(index)]->GetActiveControl();
        if (control && control->GetCommand())
        {
            out = control->GetCommand();
            return index;
        }
    }
    return -1;
}

// Adds to `out` without clearing it, in ascending index order. With activeOnly, regions that are
// disabled, hidden or without a control are left out.
void MQZPage::CollectRegionsInRect(std::vector<int>& out, const RECT& rect, bool activeOnly)
{
    MLockGuard guard(&m_lock);
    for (size_t i = 0; i < m_regions.size(); i++)
    {
        const MRegion* region = m_regions[i];
        if ((!activeOnly || region->GetActiveControl()) && region->IntersectsRect(rect))
            out.push_back(static_cast<int>(i));
    }
}

bool MQZPage::IsEmpty()
{
    MLockGuard guard(&m_lock);
    return m_regions.empty() && GetZoneCount() == 0;
}
