/*
 * Sets and checks a selection whose unset state is -1, so that IsValid and HasDragPoints both fail
 * right after Reset.
 */
#include "render/page/MSelectionRange.h"

void MSelectionRange::Reset()
{
    startIndex = startOffset = endIndex = endOffset = -1;
    dragStart = POINT{-1, -1};
    dragEnd = POINT{-1, -1};
}

void MSelectionRange::SelectAll()
{
    // The drag points and the scroll position keep their values here.
    startIndex = 0;
    startOffset = 0;
    endIndex = 999999;
    endOffset = -1;
}

bool MSelectionRange::IsValid() const
{
    if (startIndex < 0)
        return false;
    if (startIndex > 0 && startIndex == endIndex)
        return endOffset == -1 || startOffset <= endOffset;
    return endIndex >= 0;
}

bool MSelectionRange::HasDragPoints() const
{
    return dragStart.x >= 0 && dragStart.y >= 0 && dragEnd.x >= 0 && dragEnd.y >= 0;
}
