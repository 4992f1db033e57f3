#pragma once

#include "render/typeset/MHTMLCell.h"
#include "render/typeset/MWidthSpec.h"

#include <vector>

class MHTMLTD;

// The start of a table. The table's cells follow it in the page's regions, each with its content and its end,
// and its MHTMLTableEnd closes it. The geometry of rows and columns is worked out from the cells while they
// are laid out, so that a relayout for another width recomputes it; cells of later rows take part with the
// geometry of the previous layout. The table keeps the box it starts in, and its end starts that box again
// below the table.
class MHTMLTable : public MHTMLCell
{
public:
    MHTMLTable(const MWidthSpec& width, int frameColour);

    int GetKind() const override { return kTable; }
    // A mark at the box left of a line of its own; the box is saved. In hidden content, a hidden mark, and
    // the whole table is hidden.
    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MHTMLTable"; }
    void DumpDetails(CString& out) const override;
    int GetDumpNesting() const override { return 1; }

    // Places the cell in the current row, in the first column no cell placed before covers, and appends it;
    // a cell of one row with a pixel width widens its column's recorded width to it.
    void AddCell(MHTMLTD* cell);
    // Null before the first cell.
    MHTMLTD* GetLastCell() const { return m_cells.empty() ? nullptr : m_cells.back(); }
    int GetCurrentRow() const { return m_currentRow; }
    void NextRow() { m_currentRow++; }
    // No more rows (the table ended).
    void EndRows() { m_currentRow = -1; }
    // The width recorded for the column; -1 when none is.
    int GetColumnWidth(int column) const;

    // What the cells' layout reads (over the cells placed so far).

    // NOTE: below every cell that ends in an earlier row (the original took only the cells ending in the row
    // before, so a row whose cells all span further let the next row start at the table's top, over the
    // first rows); at least the table's y.
    int GetRowTop(int row) const;
    // Right of the cells ending in the column before; at least the saved box left.
    int GetColumnLeft(int column) const;
    // The greatest left + preferred width of the cells ending in the column; at least the saved box left.
    int GetColumnReach(int column) const;
    int GetRowCount() const;
    int GetColumnCount() const;
    // -1 unset, the pixels, or the percentage of the saved box width.
    int GetTableWidth() const;
    // -1 for no preference (MHTMLTD's width spec, its column's recorded width, or a share of what the pixel
    // cells of row 0 leave of the table width).
    int GetPreferredWidth(const MHTMLTD& cell) const;
    // The width of the cells of the columns column..column+span-1 when the column has a preferred width and
    // that is 10 pixels or more; otherwise 200 (400 on a large screen).
    int GetCellBoxWidth(int column, int span) const;

    // The end's layout, before its marker: the cells of a row take one bottom and the cells of a column one
    // right edge, and the line reaches the table's bottom.
    void EqualiseCells(MTypeSetInfo& info);
    // After the marker: the saved box starts again at top, with the table in its widest extent.
    void RestoreBox(MTypeSetInfo& info, int top);

private:
    // A cell's right and bottom for the derived values.
    int CellRight(const MHTMLTD& cell) const;
    static int CellBottom(const MHTMLTD& cell);
    // What the row-0 cells without a pixel width share of the table width; -1 for nothing.
    int GetRowZeroShare(int tableWidth) const;

    std::vector<int> m_columnWidths;
    std::vector<MHTMLTD*> m_cells;
    int m_currentRow = 0;
    MWidthSpec m_width;
    int m_savedBoxWidth = 0;
    int m_savedPaddingLeft = 0;
    int m_savedBoxLeft = 0;
    // NOTE: the box's widest extent before the table, so that a table in a cell counts toward the cell's
    // measured width (the original's restarted box forgot it, and the next column overlapped the table).
    int m_savedWidestExtent = 0;
    // The row-zero share, kept for the table width and the number of cells it was worked out for.
    mutable int m_shareWidth = -1;
    mutable size_t m_shareCells = 0;
    mutable int m_share = -1;
};

// The end of a table.
class MHTMLTableEnd : public MHTMLCell
{
public:
    explicit MHTMLTableEnd(MHTMLTable* table);

    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MHTMLTableEnd"; }
    int GetDumpNesting() const override { return -1; }

    MHTMLTable* GetTable() const { return m_table; }

private:
    MHTMLTable* m_table;
};
