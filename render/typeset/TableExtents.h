#pragma once

#include <cstddef>
#include <set>
#include <vector>

// The greatest extents of a table's cells by the column or row they end in, kept up to date as the cells are
// laid out, so that a column's left or a row's top is read without a walk over every cell (a long table would
// otherwise take time growing with the square of its cells).
class TableExtents
{
public:
    // Columns: every cell (by its index in the table) adds a right edge to the column it ends in; a new call
    // for the cell replaces what it added before.
    void SetCell(size_t cell, int lastColumn, int right);
    // Forgets every cell's column values.
    void ClearColumns();
    // The greatest right edge of the cells ending in the column; floor when none is greater.
    int GreatestRight(int column, int floor) const;

    // Rows, for one layout of the table: each cell's bottom once its content is laid out.
    void ClearRows();
    void SetBottom(int lastRow, int bottom);
    // The greatest bottom of the cells ending in a row before the row; floor when none is greater.
    int GreatestBottomAbove(int row, int floor);

private:
    struct Entry
    {
        int lastColumn = -1;
        int right = 0;
    };

    std::vector<Entry> m_entries;
    std::vector<std::multiset<int>> m_rights;
    // The greatest bottom of the cells ending in each row, and for each row the greatest of those of the rows
    // before it, worked out up to m_knownTops.
    std::vector<int> m_bottoms;
    std::vector<int> m_topsAbove;
    size_t m_knownTops = 0;
};
