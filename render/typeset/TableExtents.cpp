/*
 * Keeps two separate records of where a table's cells end. For columns, a multiset per ending
 * column holds the right edges, and m_entries remembers what each cell added, so that a repeated
 * SetCell can take the old edge out first. For rows, SetBottom keeps one greatest bottom per
 * ending row, and GreatestBottomAbove extends a running maximum over them only as far as it is
 * asked.
 */
#include "render/typeset/TableExtents.h"

#include <algorithm>
#include <climits>

namespace
{

void Remove(std::multiset<int>& group, int value)
{
    // Erasing by iterator takes out one copy; erasing by value would also drop the equal edges of
    // other cells.
    const auto found = group.find(value);
    if (found != group.end())
        group.erase(found);
}

} // namespace

void TableExtents::SetCell(size_t cell, int lastColumn, int right)
{
    if (m_entries.size() <= cell)
        m_entries.resize(cell + 1);
    Entry& entry = m_entries[cell];
    if (entry.lastColumn >= 0)
        Remove(m_rights[static_cast<size_t>(entry.lastColumn)], entry.right);
    const size_t column = static_cast<size_t>(lastColumn);
    if (m_rights.size() <= column)
        m_rights.resize(column + 1);
    m_rights[column].insert(right);
    entry = Entry{lastColumn, right};
}

void TableExtents::ClearColumns()
{
    m_entries.clear();
    m_rights.clear();
}

int TableExtents::GreatestRight(int column, int floor) const
{
    if (column < 0 || column >= static_cast<int>(m_rights.size()))
        return floor;
    const std::multiset<int>& group = m_rights[static_cast<size_t>(column)];
    return group.empty() ? floor : std::max(floor, *group.rbegin());
}

void TableExtents::ClearRows()
{
    m_bottoms.clear();
    m_topsAbove.clear();
    m_knownTops = 0;
}

void TableExtents::SetBottom(int lastRow, int bottom)
{
    const size_t row = static_cast<size_t>(lastRow);
    if (m_bottoms.size() <= row)
        m_bottoms.resize(row + 1, INT_MIN);
    m_bottoms[row] = std::max(m_bottoms[row], bottom);
    // The rows below this one have it above them.
    m_knownTops = std::min(m_knownTops, row + 1);
}

int TableExtents::GreatestBottomAbove(int row, int floor)
{
    if (row <= 0)
        return floor;
    const size_t wanted = static_cast<size_t>(row);
    if (m_topsAbove.size() <= wanted)
        m_topsAbove.resize(wanted + 1, INT_MIN);
    if (m_knownTops == 0)
        m_topsAbove[0] = INT_MIN;
    // With bottoms 20, 35 and 10 in rows 0 to 2, asking for row 3 fills entries 1 to 3 with 20,
    // 35, 35. A later SetBottom(1, 50) cuts m_knownTops to 2, so only entries 2 and 3 are worked
    // out again.
    for (size_t next = std::max<size_t>(m_knownTops, 1); next <= wanted; next++)
    {
        const int bottom = next - 1 < m_bottoms.size() ? m_bottoms[next - 1] : INT_MIN;
        m_topsAbove[next] = std::max(m_topsAbove[next - 1], bottom);
    }
    m_knownTops = std::max(m_knownTops, wanted + 1);
    return std::max(floor, m_topsAbove[wanted]);
}
