#pragma once

#include "render/typeset/MWidthSpec.h"

#include <vector>

// The column widths of a table from its cells, as browsers work out automatic table layout: a column is at
// least as wide as the widest word or picture of its cells; percentages are of the width the table is given
// and pixel widths are kept where they fit; automatic columns share what is left by their content's width;
// a cell over several columns spreads what its columns lack over them, once. The time grows with the cells
// and their spans.
class TableColumns
{
public:
    struct Cell
    {
        int column = 0;
        int span = 1;
        MWidthSpec width;
        // The narrowest the content takes (its widest word or picture) and the widest (without wrapping).
        int minWidth = 0;
        int maxWidth = 0;
    };

    // Gathers what each column needs from the cells (columns: at least every cell's last column + 1).
    void Gather(const std::vector<Cell>& cells, int columns);
    // The gathered columns' widths for a table given the width: at most the width when their words and
    // pictures allow, and all of it when fill is set (the table asks for a width) or the columns want it.
    void Solve(int available, bool fill);

    // After Solve: the width of the columns before the column (0 for column 0, the table's width past the
    // last).
    int GetOffset(int column) const;
    // After Gather: the table's own narrowest and widest widths, for the cell it lies in.
    int GetMinWidth() const;
    int GetMaxWidth() const;
    int GetColumnCount() const { return static_cast<int>(m_min.size()); }

private:
    // Adds amount (which may be negative) to the widths in proportion to the weights, exactly; nothing when
    // every weight is 0.
    static void Distribute(std::vector<int>& widths, const std::vector<long long>& weights, long long amount);
    // Spreads what the span lacks of need over its columns evenly.
    static void Spread(std::vector<int>& values, int column, int span, int need);
    // Takes up to excess from the widths above their minimum among the columns chosen; answers what remains.
    long long Shrink(long long excess, bool percentColumns);
    // Gives the room to the columns: the automatic ones up to their content's width, and the rest when fill.
    void Grow(long long room, bool fill);

    std::vector<int> m_min;
    std::vector<int> m_max;
    // -1 where no cell of one column asks for pixels or a percentage.
    std::vector<int> m_pixels;
    std::vector<int> m_percent;
    std::vector<int> m_widths;
    // m_offsets[c]: the sum of the widths before column c.
    std::vector<int> m_offsets;
};
