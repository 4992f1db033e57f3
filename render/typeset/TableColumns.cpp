/*
 * Works out the column widths of a table from what its cells need and ask for. Gather reduces the
 * cells to a minimum, a content width and an optional pixel or percent wish per column; Solve then
 * fits these to the available width, by Shrink when the wishes are too wide and by Grow otherwise.
 * Gather has to run before Solve, and Solve before the offsets mean anything. Sums are made in 64
 * bits and narrowed at the end.
 */
#include "render/typeset/TableColumns.h"

#include <algorithm>
#include <numeric>

namespace
{

size_t Index(int column)
{
    return static_cast<size_t>(column);
}

} // namespace

void TableColumns::Gather(const std::vector<Cell>& cells, int columns)
{
    // Each cell's column and span must lie within columns, as they index the vectors directly.
    const size_t count = Index(std::max(columns, 0));
    m_min.assign(count, 0);
    m_max.assign(count, 0);
    // -1 means that no width is asked for, so a wish of 0 still counts as one, while a negative
    // width is lost in the max below.
    m_pixels.assign(count, -1);
    m_percent.assign(count, -1);
    for (const Cell& cell : cells)
    {
        if (cell.span != 1)
            continue;
        const size_t c = Index(cell.column);
        m_min[c] = std::max(m_min[c], cell.minWidth);
        m_max[c] = std::max(m_max[c], cell.maxWidth);
        if (cell.width.kind == MWidthSpec::kPixels)
            m_pixels[c] = std::max(m_pixels[c], cell.width.value);
        else if (cell.width.kind == MWidthSpec::kPercent)
            m_percent[c] = std::max(m_percent[c], cell.width.value);
    }
    // Spanning cells once the single ones are in, so that they only add what their columns lack.
    for (const Cell& cell : cells)
    {
        if (cell.span == 1)
            continue;
        Spread(m_min, cell.column, cell.span, cell.minWidth);
        // A spanning cell's pixel width counts only towards the content width, and its percentage
        // is not used.
        const int pixels = cell.width.kind == MWidthSpec::kPixels ? cell.width.value : 0;
        Spread(m_max, cell.column, cell.span, std::max(cell.maxWidth, pixels));
    }
    // Grow depends on this: without it an automatic column could have a negative lack.
    for (size_t c = 0; c < count; c++)
        m_max[c] = std::max(m_max[c], m_min[c]);
}

void TableColumns::Spread(std::vector<int>& values, int column, int span, int need)
{
    const auto first = values.begin() + column;
    const long long have = std::accumulate(first, first + span, 0LL);
    if (need <= have)
        return;
    const long long lack = need - have;
    // The remainder goes to the first columns one by one. Columns of 10, 10 and 18 that need 100
    // lack 62, so they get 21, 21 and 20.
    for (int i = 0; i < span; i++)
        first[i] += static_cast<int>(lack / span + (i < lack % span ? 1 : 0));
}

void TableColumns::Distribute(std::vector<int>& widths, const std::vector<long long>& weights,
                              long long amount)
{
    const long long total = std::accumulate(weights.begin(), weights.end(), 0LL);
    if (total <= 0)
        return;
    long long reached = 0;
    long long given = 0;
    for (size_t c = 0; c < widths.size(); c++)
    {
        reached += weights[c];
        // Rounding the running total rather than each share hands out exactly the amount: 10 over
        // three equal weights gives 3, 3 and 4. It works for negative amounts too, and a weight of
        // 0 gets nothing.
        const long long share = amount * reached / total;
        widths[c] += static_cast<int>(share - given);
        given = share;
    }
}

long long TableColumns::Shrink(long long excess, bool percentColumns)
{
    std::vector<long long> weights(m_widths.size(), 0);
    long long room = 0;
    for (size_t c = 0; c < m_widths.size(); c++)
    {
        const bool chosen = percentColumns ? m_percent[c] >= 0 : m_percent[c] < 0 && m_pixels[c] >= 0;
        // The weight is what the column can lose before it reaches its minimum, and no more than
        // the sum of these is taken.
        if (chosen)
            room += weights[c] = m_widths[c] - m_min[c];
    }
    const long long taken = std::min(excess, room);
    Distribute(m_widths, weights, -taken);
    // What could not be taken is returned for the next kind of column. With an excess of 50 and
    // room for 30, 20 remain.
    return excess - taken;
}

void TableColumns::Solve(int available, bool fill)
{
    const long long width = std::max(available, 0);
    const size_t count = m_min.size();
    m_widths.assign(count, 0);
    long long used = 0;
    for (size_t c = 0; c < count; c++)
    {
        long long wanted = m_min[c];
        // A percentage wins over a pixel width in the same column, and neither goes below the
        // minimum: 25 percent of 400 asks for 100.
        if (m_percent[c] >= 0)
            wanted = std::max<long long>(wanted, m_percent[c] * width / 100);
        else if (m_pixels[c] >= 0)
            wanted = std::max<long long>(wanted, m_pixels[c]);
        m_widths[c] = static_cast<int>(wanted);
        used += wanted;
    }
    if (used > width)
    {
        // Percentages give way first, then pixel widths; no column goes below its words and pictures.
        Shrink(Shrink(used - width, true), false);
    }
    else
    {
        Grow(width - used, fill);
    }
    // One entry more than there are columns, the last being the full width: widths of 30 and 50
    // give 0, 30 and 80.
    m_offsets.assign(count + 1, 0);
    for (size_t c = 0; c < count; c++)
        m_offsets[c + 1] = m_offsets[c] + m_widths[c];
}

void TableColumns::Grow(long long room, bool fill)
{
    // Automatic columns toward their content's width, in proportion to what each lacks.
    std::vector<long long> lacks(m_widths.size(), 0);
    std::vector<long long> shares(m_widths.size(), 0);
    bool automatic = false;
    for (size_t c = 0; c < m_widths.size(); c++)
    {
        if (m_percent[c] >= 0 || m_pixels[c] >= 0)
            continue;
        automatic = true;
        lacks[c] = m_max[c] - m_widths[c];
        // At least 1, so that empty columns can still take a share of the rest.
        shares[c] = std::max(m_max[c], 1);
    }
    const long long lacking = std::accumulate(lacks.begin(), lacks.end(), 0LL);
    // With lacks of 60 and 20 and room for 40, the columns gain 30 and 10.
    const long long given = std::min(room, lacking);
    Distribute(m_widths, lacks, given);
    room -= given;
    if (room <= 0 || !fill)
        return;
    // The rest of a width the table asks for: to the automatic columns by their content's width, else to
    // every column by its width.
    if (!automatic)
        for (size_t c = 0; c < m_widths.size(); c++)
            shares[c] = std::max(m_widths[c], 1);
    Distribute(m_widths, shares, room);
}

int TableColumns::GetOffset(int column) const
{
    if (m_offsets.empty())
        return 0;
    // Columns past the end give the table's full width.
    return m_offsets[Index(std::clamp(column, 0, static_cast<int>(m_offsets.size()) - 1))];
}

int TableColumns::GetMinWidth() const
{
    return static_cast<int>(std::accumulate(m_min.begin(), m_min.end(), 0LL));
}

int TableColumns::GetMaxWidth() const
{
    long long total = 0;
    for (size_t c = 0; c < m_max.size(); c++)
        total += std::max(m_max[c], m_pixels[c]);
    return static_cast<int>(total);
}
