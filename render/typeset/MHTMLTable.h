#pragma once

#include "render/typeset/MHTMLCell.h"
#include "render/typeset/MWidthSpec.h"
#include "render/typeset/TableColumns.h"
#include "render/typeset/TableExtents.h"

#include <vector>

class MHTMLTD;
class MHTMLTableEnd;

// The start of a table. The table's cells follow it in the page's regions, each with its content and its end,
// and its MHTMLTableEnd closes it. Each layout of the table gives its columns their widths from what its
// cells' content measured in the layout before (TableColumns), within the width of the box the table starts
// in; until every cell has been measured once (while the page is typeset), a cell's column starts right of
// the cells before it. Rows are worked out from the cells while they are laid out. The table keeps the box
// it starts in, and its end starts that box again below the table.
class MHTMLTable : public MHTMLCell
{
public:
    MHTMLTable(const MWidthSpec& width, int frameColour);

    int GetKind() const override { return kTable; }
    // A mark at the box left of a line of its own; the box is saved and the columns get their widths.
    // NOTE: in hidden content (a collapsed block) the table and all its cells are hidden marks that take no
    // room: no cell is laid out there and no fill painted.
    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MHTMLTable"; }
    void DumpDetails(CString& out) const override;
    int GetDumpNesting() const override { return 1; }

    // Places the cell in the current row, in the first column no cell placed before covers, and appends it.
    void AddCell(MHTMLTD* cell);
    // Null before the first cell.
    MHTMLTD* GetLastCell() const { return m_cells.empty() ? nullptr : m_cells.back(); }
    int GetCurrentRow() const { return m_currentRow; }
    void NextRow() { m_currentRow++; }
    // No more rows (the table ended).
    void EndRows() { m_currentRow = -1; }
    MHTMLTableEnd* GetEnd() const { return m_end; }
    void SetEnd(MHTMLTableEnd* end) { m_end = end; }

    // A cell moved or measured its content: its extents are read anew. lineBottom is how far the line
    // reached before the cell's box started (below the rows when content outside the cells came first).
    void OnCellLaidOut(const MHTMLTD& cell, int lineBottom);
    void OnCellMeasured(const MHTMLTD& cell);

    // What the cells' layout reads (over the cells placed so far).

    // Below every cell laid out in this layout that ends in an earlier row; at least the table's y, and below
    // what lies in the table before its first cell.
    // NOTE: the cells ending in every earlier row count, not only the row before, so that after a row whose
    // cells all span further the next row does not start at the table's top, over the first rows.
    int GetRowTop(int row);
    // The column's left: the saved box left and the widths of the columns before it, and right of the cells
    // laid out so far that end in the column before (wider than it only by a word or picture).
    int GetColumnLeft(int column) const;
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return static_cast<int>(m_coveredThrough.size()); }
    // -1 unset, the pixels, or the percentage of the saved box width.
    int GetTableWidth() const;
    // The width of the box of a cell over the columns column..column+span-1.
    int GetCellBoxWidth(const MHTMLTD& cell) const;
    // The narrowest and widest the table takes, from its cells as last measured (for the cell it lies in).
    int GetMinWidth() const { return m_minWidth; }
    int GetMaxWidth() const { return m_maxWidth; }

    // The end's layout, before its marker: the cells of a row take one bottom and the cells of a column one
    // right edge, the line reaches the table's bottom (or the bottom of what lies in it outside the cells),
    // and the table's own widths are measured.
    void EqualiseCells(MTypeSetInfo& info);
    // After the marker: the saved box starts again at top, with the table in its widest extent.
    void RestoreBox(MTypeSetInfo& info, int top);

private:
    // The cell's right edge in its last column: its layout left + width.
    void SetCellExtents(const MHTMLTD& cell, int width);
    // The width a cell takes before its content is measured: its box once the columns have widths or when
    // it asks for one, else none.
    int GetReservedWidth(const MHTMLTD& cell) const;
    // The width the columns are laid out within: the table's own, at most the saved box width.
    int GetAvailableWidth() const;
    // The cells as the column widths read them.
    std::vector<TableColumns::Cell> CollectCells() const;
    // Column widths from the cells' measurements, when every cell has one.
    void SolveColumns();
    // The box of a cell before the columns have widths: the width it asks for, else what the table has left
    // right of the cell's left (at least a fixed width).
    int GetFirstLayoutBoxWidth(const MHTMLTD& cell) const;

    std::vector<MHTMLTD*> m_cells;
    // For each column, the last row a cell placed so far covers (-1 for none); the next free column of the
    // current row, from which the search for a cell's column starts.
    std::vector<int> m_coveredThrough;
    int m_nextColumn = 0;
    int m_nextColumnRow = -1;
    int m_rowCount = 0;
    int m_currentRow = 0;
    MHTMLTableEnd* m_end = nullptr;
    MWidthSpec m_width;
    int m_savedBoxWidth = 0;
    int m_savedPaddingLeft = 0;
    int m_savedBoxLeft = 0;
    // NOTE: the box's widest extent before the table, kept across the table's restarted box, so that a table
    // in a cell counts toward the cell's measured width and the next column does not overlap the table.
    int m_savedWidestExtent = 0;
    // The line's bottom when the table started, and the lowest bottom below it met at a cell's start since.
    int m_startLineBottom = 0;
    int m_looseBottom = 0;
    // Where the rows start: below what the markup put in the table before its first cell.
    int m_rowsTop = 0;
    // Whether the columns have widths for every cell of the table.
    bool m_solved = false;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    TableColumns m_columns;
    TableExtents m_extents;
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
