/*
 * Lays out a table cell as a pair of regions, a start and an end, with the content between them.
 * The start asks the table for its column left, box width and row top and opens a box there. The
 * end reads from the typesetting state how far the content reached, stores the sizes in the start
 * and reports them to the table. The table uses the measured widths for its columns in a later
 * layout, so the end must be laid out after its start.
 */
#include "render/typeset/MHTMLTD.h"

#include "render/typeset/ContentWidths.h"
#include "render/typeset/MHTMLTable.h"

#include "render/page/MTypeSetInfo.h"

#include <algorithm>

namespace
{

// The cell's box: its padding and line spacing.
constexpr int kCellGap = 2;
constexpr int kCellSpacing = 2;
// The cell starts one pixel above its box's top (the first line begins kCellSpacing below it).
constexpr int kCellAboveCursor = 3;

} // namespace

MHTMLTD::MHTMLTD(int rowSpan, int colSpan, const MWidthSpec& width, int fillColour, int frameColour)
    : MHTMLCell(fillColour, frameColour), m_width(width), m_rowSpan(std::clamp(rowSpan, 1, kMaxRowSpan)),
      m_colSpan(std::clamp(colSpan, 1, kMaxColSpan))
{
}

void MHTMLTD::Place(MHTMLTable* table, size_t index, int row, int column)
{
    m_table = table;
    m_index = index;
    m_row = row;
    m_column = column;
}

bool MHTMLTD::Covers(int row, int column) const
{
    // Both ends are inclusive: a cell at row 1, column 2 spanning 2 rows and 3 columns covers rows
    // 1 to 2 and columns 2 to 4.
    return m_row <= row && row <= GetLastRow() && m_column <= column && column <= GetLastColumn();
}

void MHTMLTD::SetContentSize(int width, int height)
{
    // Kept apart from the region's size, which the table's EqualiseCells later stretches to the
    // row and column edges.
    m_contentWidth = width;
    m_contentHeight = height;
    SetSize(width, height);
}

void MHTMLTD::SetContentWidths(int minWidth, int maxWidth)
{
    m_minWidth = minWidth;
    m_maxWidth = maxWidth;
    // The table solves its column widths only once this is true for all its cells.
    m_measured = true;
}

void MHTMLTD::Layout(MTypeSetInfo& info)
{
    if (!m_table || m_table->IsHidden())
    {
        LayOutAsMark(info);
        SetHidden(true);
        return;
    }
    SetHidden(false);
    // Taken once, so a later layout, when the page's list has grown, still finds where this cell's
    // content starts.
    if (m_firstContent < 0)
        m_firstContent = info.pageRegions ? static_cast<int>(info.pageRegions->size()) : 0;
    m_layoutLeft = m_table->GetColumnLeft(m_column);
    m_layoutWidth = m_table->GetCellBoxWidth(*this);
    // Needs the layout left and width stored just above, and must come before GetRowTop, since for
    // the first cell it sets where the rows start.
    m_table->OnCellLaidOut(*this, info.lineBottom);
    const int top = m_table->GetRowTop(m_row);
    info.StartBox(m_layoutLeft, top, m_layoutWidth, kCellGap, kCellSpacing);
    SetPosition(info.boxLeft, info.cursorY - kCellAboveCursor);
}

void MHTMLTD::DumpDetails(CString& out) const
{
    out.AppendFormat(u" at %d,%d", m_row, m_column);
    if (m_rowSpan > 1 || m_colSpan > 1)
        out.AppendFormat(u" span %dx%d", m_rowSpan, m_colSpan);
    DumpWidthSpec(out, m_width);
    DumpColours(out);
    out.AppendFormat(u" content %dx%d", m_contentWidth, m_contentHeight);
}

MHTMLTDEnd::MHTMLTDEnd(MHTMLTD* cell) : MHTMLCell(-1, -1), m_cell(cell)
{
    // Registers with the cell so that the table can reach this end and call Cover again after
    // resizing the cell.
    cell->SetEnd(this);
}

void MHTMLTDEnd::Layout(MTypeSetInfo& info)
{
    MHTMLTable* table = m_cell->GetTable();
    if (!table || table->IsHidden())
    {
        LayOutAsMark(info);
        SetHidden(true);
        return;
    }
    SetHidden(false);
    // Height runs from the cell's own top: with y 99 and a line bottom of 140 it is 41.
    m_cell->SetContentSize(info.widestExtent, info.lineBottom - m_cell->GetY());
    if (info.pageRegions && m_cell->GetFirstContentIndex() >= 0)
    {
        const ContentWidths widths =
            MeasureContent(*info.pageRegions, static_cast<size_t>(m_cell->GetFirstContentIndex()) + 1, this);
        // The box's insets: its padding and what borders it inherits.
        const int insets = info.boxWidth - info.GetLineWidth();
        // With a box 120 wide and lines of 116 the insets are 4, so a narrowest content of 30
        // makes the cell's minimum 34.
        m_cell->SetContentWidths(widths.minWidth + insets, widths.maxWidth + insets);
    }
    // Comes after SetContentSize because the table reads the content's width and height from the
    // cell here.
    table->OnCellMeasured(*m_cell);
    Cover();
    info.lineBottom = std::max(info.lineBottom, GetBottom());
}

void MHTMLTDEnd::Cover()
{
    SetBounds(m_cell->GetX(), m_cell->GetY(), m_cell->GetWidth(), m_cell->GetHeight());
}
