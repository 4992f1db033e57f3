/*
 * Does the set arithmetic on pixel regions stored as rectangles. Combine gathers the edges of both
 * operands into a grid, asks for each cell whether either operand covers it, lets the mode decide,
 * and writes the kept cells out as bands. Rectangles are half-open, so right and bottom lie
 * outside and touching rectangles share no pixel. Combine and Offset leave their operands alone
 * and return new regions.
 */
#include "platform/gdi/detail/Region.h"

#include <algorithm>

namespace tovix::gdi
{

namespace
{

bool Covers(const std::vector<RECT>& rects, int x, int y)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const RECT& r)
                       { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// An unknown mode falls to the default and keeps the first region's cells, so the second then only
// adds cuts to the grid.
bool Keeps(int mode, bool inFirst, bool inSecond)
{
    switch (mode)
    {
    case RGN_AND:
        return inFirst && inSecond;
    case RGN_OR:
        return inFirst || inSecond;
    case RGN_XOR:
        return inFirst != inSecond;
    case RGN_DIFF:
        return inFirst && !inSecond;
    default:
        return inFirst;
    }
}

// Sorting and removing duplicates makes neighbouring values bound cells of non-zero size: spans
// 0..10 and 5..15 give 0, 5, 10, 15, hence three columns.
std::vector<int> Edges(const std::vector<RECT>& first, const std::vector<RECT>& second, bool horizontal)
{
    std::vector<int> edges;
    for (const auto* rects : {&first, &second})
    {
        for (const RECT& r : *rects)
        {
            edges.push_back(horizontal ? r.left : r.top);
            edges.push_back(horizontal ? r.right : r.bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

bool SameSpans(const std::vector<RECT>& band, std::size_t bandStart, const std::vector<RECT>& spans)
{
    // The band runs from bandStart to the end of the list, so this holds only for the last band
    // added.
    if (band.size() - bandStart != spans.size())
        return false;
    for (std::size_t i = 0; i < spans.size(); ++i)
    {
        if (band[bandStart + i].left != spans[i].left || band[bandStart + i].right != spans[i].right)
            return false;
    }
    return true;
}

} // namespace

Region::Region(const RECT& rect)
{
    // An empty or inverted rectangle adds nothing, which keeps IsEmpty and Kind truthful.
    if (rect.right > rect.left && rect.bottom > rect.top)
        m_rects.push_back(rect);
}

// Every edge of both regions cuts the plane into cells that lie wholly inside or outside each; the kept
// cells of a band join into spans, and a band whose spans equal the band above it extends that band.
Region Region::Combine(const Region& first, const Region& second, int mode)
{
    const std::vector<int> xs = Edges(first.m_rects, second.m_rects, true);
    const std::vector<int> ys = Edges(first.m_rects, second.m_rects, false);
    Region result;
    // Index in the result of the first rectangle of the last band added.
    std::size_t previousBand = 0;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
    {
        std::vector<RECT> spans;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        {
            // No edge runs through a cell's inside, so its top-left pixel answers for the whole
            // cell.
            if (!Keeps(mode, Covers(first.m_rects, xs[i], ys[j]), Covers(second.m_rects, xs[i], ys[j])))
                continue;
            if (!spans.empty() && spans.back().right == xs[i])
                spans.back().right = xs[i + 1];
            else
                spans.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
        }
        // The bottom must meet this row's top, or equal spans across a gap would fuse. A 30 x 30
        // square minus its middle 10 x 10 gives bands of 1, 2 and 1 rectangles; the first and last
        // stay apart because the middle one differs.
        const bool continuesAbove = !spans.empty() && previousBand < result.m_rects.size() &&
                                    result.m_rects[previousBand].bottom == ys[j] &&
                                    SameSpans(result.m_rects, previousBand, spans);
        if (continuesAbove)
        {
            for (std::size_t k = previousBand; k < result.m_rects.size(); ++k)
                result.m_rects[k].bottom = ys[j + 1];
            continue;
        }
        previousBand = result.m_rects.size();
        result.m_rects.insert(result.m_rects.end(), spans.begin(), spans.end());
    }
    return result;
}

int Region::Kind() const
{
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT BoundingBox(const std::vector<RECT>& rects)
{
    if (rects.empty())
        return RECT{0, 0, 0, 0};
    // Starting from a real rectangle, not from zeros, keeps the origin out of the box.
    RECT box = rects.front();
    for (const RECT& r : rects)
    {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

RECT Region::Box() const
{
    return BoundingBox(m_rects);
}

Region Region::Offset(int dx, int dy) const
{
    Region moved = *this;
    for (RECT& r : moved.m_rects)
    {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return moved;
}

} // namespace tovix::gdi
