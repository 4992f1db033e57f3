#pragma once

#include "platform/win/WinTypes.h"

// The text selection of a page: from a region and character offset to a region and offset (end offset -1: to
// the end of the end region), with the pen drag it came from and the scroll position when the drag began.
struct MSelectionRange
{
    int startIndex = -1;
    int startOffset = -1;
    int endIndex = -1;
    int endOffset = -1;
    POINT dragStart = {-1, -1};
    POINT dragEnd = {-1, -1};
    int dragScrollY = 0;
    int dragScrollX = 0;

    // The range and the two drag points := -1.
    void Reset();
    // From {0, 0} to {999999, -1}.
    void SelectAll();
    // False for a negative start index; within one region after the first, true when the end offset is -1
    // or not before the start offset; otherwise true when the end index is 0 or more.
    bool IsValid() const;
    // Both drag points have non-negative coordinates.
    bool HasDragPoints() const;
};

// The zoom of a scalable page: shown reduced by (d - n) / d unless in overview mode, with the overview
// frame the overview engine keeps and the cursor of the server-page view.
struct MPageZoom
{
    int reduction = 0;   // n
    int denominator = 0; // d
    int frameX = 0;
    int frameY = 0;
    // The server-page view's cursor, in page pixels.
    int cursorX = 0;
    int cursorY = 0;
    BYTE overview = 0;
};
