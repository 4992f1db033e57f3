/*
 * Tracks the cursor and the current line while regions are laid out in a box. StartBox places the
 * first line, ExtendLine lowers its bottom as regions are added, and NewLine closes it and moves
 * below. Closing a line goes through EndLine, which shifts right-aligned or centred regions when
 * the page's regions and a current index are set. Changes of padding, borders and margins run
 * inside ChangeBox, so that the cursor follows a line start that moves.
 */
#include "render/page/MTypeSetInfo.h"

#include "render/page/MRegion.h"
#include "render/page/MStringRegion.h"

#include <algorithm>
#include <array>

namespace
{

int SetOrZero(int value)
{
    return value >= 0 ? value : 0;
}

// The set values (0 or more) of the four sides replace the targets.
void OverlaySides(std::array<int*, 4> targets, std::array<int, 4> values)
{
    // A negative value means the side is not set, so its target keeps what it had.
    for (size_t side = 0; side < targets.size(); side++)
        if (values[side] >= 0)
            *targets[side] = values[side];
}

} // namespace

MTypeSetInfo::MTypeSetInfo()
{
    paddingTop = paddingRight = paddingBottom = paddingLeft = 0;
    marginTop = marginRight = marginBottom = marginLeft = 0;
    borderTop = borderRight = borderBottom = borderLeft = 0;
}

void MTypeSetInfo::StartBox(int left, int top, int width, int gap, int spacing)
{
    if (gap < 0)
        gap = 3;
    lineSpacing = spacing >= 1 ? spacing : gap;
    // The old line must end before the box fields change, because AlignLine measures its free
    // space against the old box.
    EndLine();
    boxLeft = left;
    boxTop = top;
    boxWidth = width;
    paddingRight = paddingLeft = gap;
    widestExtent = 0;
    lineEnded = 0;
    cursorX = left + borderLeft + gap;
    cursorY = lineTop = lineBottom = top + lineSpacing;
}

void MTypeSetInfo::NewLine()
{
    EndLine();
    cursorX = GetLineStartX();
    // A bottom still level with the cursor means an empty line. With bottom 20, spacing 3 and font
    // height 16, an empty line puts the next at 39, a filled one at 23.
    const int next =
        std::min(cursorY == lineBottom ? lineBottom + lineSpacing + fontHeight : lineBottom + lineSpacing,
                 kMaxLineTop);
    if (hidden)
        hiddenLine = 1;
    lineEnded = 0;
    cursorY = lineTop = lineBottom = next;
}

void MTypeSetInfo::EndLine()
{
    if (lineEnded)
        return;
    lineEnded = 1;
    if ((lineAlign == kAlignRight || lineAlign == kAlignCentre) && currentRegionIndex > 0 && pageRegions)
        AlignLine();
}

void MTypeSetInfo::AlignLine()
{
    std::vector<MRegion*>& regions = *pageRegions;
    // The region at the current index belongs to what follows, so the line's last region is the
    // one before it.
    const int last = std::min(currentRegionIndex, static_cast<int>(regions.size())) - 1;
    if (last < 0)
        return;
    int first = 0;
    // Walks back to the line's first region: the one after a table, a cell or a region above the
    // line top. Meeting wrapped text or a control leaves the whole line unmoved.
    for (int i = last - 1; i >= 0; i--)
    {
        const MRegion& region = *regions[static_cast<size_t>(i)];
        const int kind = region.GetKind();
        if (kind == MRegion::kTableCell || kind == MRegion::kTable)
        {
            first = i + 1;
            break;
        }
        if ((kind == MRegion::kText && static_cast<const MStringRegion&>(region).IsWrapped()) ||
            kind == MRegion::kControl)
            return;
        if (region.GetY() < lineTop)
        {
            first = i + 1;
            break;
        }
    }
    while (first < last && regions[static_cast<size_t>(first)]->GetWidth() == 0)
        first++;
    // With the right limit at 200 and the last region ending at 140, right alignment moves the
    // line by 60, centring by 30.
    int space = GetRightLimit() - regions[static_cast<size_t>(last)]->GetRight();
    if (lineAlign == kAlignCentre)
        space /= 2;
    if (space < 1)
        return;
    for (int i = first; i <= last; i++)
        regions[static_cast<size_t>(i)]->MoveBy(space, 0);
}

bool MTypeSetInfo::IsAtLineStart()
{
    const int start = GetLineStartX();
    if (cursorX < start)
        cursorX = start;
    return cursorX == start;
}

template <class Change> void MTypeSetInfo::ChangeBox(Change change)
{
    // Taken before the change, since the change itself can move the line start.
    const bool atStart = cursorX <= GetLineStartX();
    change();
    cursorX = std::max(cursorX, boxLeft);
    if (atStart)
        cursorX = GetLineStartX();
}

void MTypeSetInfo::ApplyPadding(const MCSSMarginPaddingStyle& record)
{
    ChangeBox(
        [&]
        {
            OverlaySides({&paddingTop, &paddingRight, &paddingBottom, &paddingLeft},
                         {record.paddingTop, record.paddingRight, record.paddingBottom, record.paddingLeft});
        });
}

void MTypeSetInfo::ApplyBorderWidths(const MCSSMarginPaddingStyle& record)
{
    ChangeBox(
        [&]
        {
            OverlaySides({&borderTop, &borderRight, &borderBottom, &borderLeft},
                         {record.borderTop, record.borderRight, record.borderBottom, record.borderLeft});
        });
}

void MTypeSetInfo::AddMargins(const MCSSMarginPaddingStyle& record)
{
    ChangeBox(
        [&]
        {
            // Leaving undoes entering only if the record holds the same margins both times.
            const int sign = record.enter ? 1 : -1;
            marginTop += sign * SetOrZero(record.marginTop);
            marginRight += sign * SetOrZero(record.marginRight);
            marginBottom += sign * SetOrZero(record.marginBottom);
            marginLeft += sign * SetOrZero(record.marginLeft);
        });
}

void MTypeSetInfo::EnterBlockMargins(const MCSSMarginPaddingStyle& record)
{
    ChangeBox(
        [&]
        {
            const int sign = record.enter ? 1 : -1;
            // Margins of 10 left and 5 right move the left edge by 10 and narrow the box by 15.
            boxLeft += sign * SetOrZero(record.marginLeft);
            boxWidth -= sign * (SetOrZero(record.marginLeft) + SetOrZero(record.marginRight));
        });
}

void MTypeSetInfo::ExtendLine(const MRegion& region)
{
    lineBottom = std::max(lineBottom, region.GetBottom());
    widestExtent =
        std::max(widestExtent, region.GetRight() - boxLeft + marginRight + paddingRight + borderRight);
}
