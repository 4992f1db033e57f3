#pragma once

#include <cstddef>
#include <vector>

class MRegion;

// The narrowest and widest a box's content takes, as automatic table layout reads them: the widest word,
// picture, control or nested table, and the widest line when nothing wraps.
struct ContentWidths
{
    int minWidth = 0;
    int maxWidth = 0;
};

// Over the regions from first up to end (not included) or the last region; hidden regions take no room and a
// nested table counts as its own widths (its cells are skipped). Independent of the box width the content
// was laid out in, so that a relayout at the same width measures the same.
ContentWidths MeasureContent(const std::vector<MRegion*>& regions, size_t first, const MRegion* end);
