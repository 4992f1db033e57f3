#pragma once

#include "render/typeset/MHTMLCell.h"
#include "render/typeset/MWidthSpec.h"
#include "render/typeset/TableExtents.h"

#include <vector>

class MHTMLTD;

// The start of a table. The table's cells follow it in the page's regions, each with its content and its end,
// and its MHTMLTableEnd closes it. The geometry of rows and columns is worked out from the cells while they
// are laid out, so that a relayout for another width recomputes it; a column's left takes the cells of later
// rows with the geometry of the previous layout. The table keeps the box it starts in, and its end starts
// that box again below the table.
class MHTMLTable : public MHTMLCell
{
public:
    MHTMLTable(const MWidthSpec& width, int frameColour);

    int GetKind() const override { return kTable; }
    // A mark at the box left of a line of its own; the box is saved.
    // NOTE: in hidden content (a collapsed block) the table and all its cells are hidden marks that take no
    // room: no cell is laid out there and no fill painted.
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
    // Right of the cells ending in the column before; at least the saved box left.
    int GetColumnLeft(int column) const;
    // The greatest left + preferred width of the cells ending in the column; at least the saved box left.
    int GetColumnReach(int column) const;
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
    // -1 unset, the pixels, or the percentage of the saved box width.
    int GetTableWidth() const;
    // -1 for no preference (the cell's own width, its column's recorded width, or a share of what the pixel
    // cells of row 0 leave of the table width).
    int GetPreferredWidth(const MHTMLTD& cell) const;
    // The width of the cells of the columns column..column+span-1 when the column has a preferred width and
    // that is 10 pixels or more; otherwise 200 (400 on a large screen).
    int GetCellBoxWidth(int column, int span) const;

    // The end's layout, before its marker: the cells of a row take one bottom and the cells of a column one
    // right edge, and the line reaches the table's bottom (or the bottom of what lies in it outside the
    // cells).
    void EqualiseCells(MTypeSetInfo& info);
    // After the marker: the saved box starts again at top, with the table in its widest extent.
    void RestoreBox(MTypeSetInfo& info, int top);

private:
    // The cell's right edge and reach in its last column.
    void SetCellExtents(const MHTMLTD& cell);
    // What the preferred widths depend on changed (the table width, the cells of row 0, a recorded column
    // width): every cell's extents are read anew.
    void RefreshPreferences();
    // What the row-0 cells without a pixel width share of the table width; -1 for nothing.
    int WorkOutRowZeroShare(int tableWidth) const;

    std::vector<int> m_columnWidths;
    std::vector<MHTMLTD*> m_cells;
    // The cells placed so far that reach down to the current row.
    std::vector<MHTMLTD*> m_reachingCells;
    int m_rowCount = 0;
    // The cells of row 0 come first.
    size_t m_rowZeroCells = 0;
    int m_columnWidthsVersion = 0;
    int m_currentRow = 0;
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
    // The row-zero share and what it, and the cells' extents, were worked out for.
    int m_share = -1;
    int m_preferencesWidth = -1;
    size_t m_preferencesRowZero = 0;
    int m_preferencesVersion = -1;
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
