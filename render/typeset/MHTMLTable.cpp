#include "render/typeset/MHTMLTable.h"

#include "render/typeset/MHTMLTD.h"
#include "render/typeset/MTypeSet.h"

#include "render/page/MTypeSetInfo.h"

#include <algorithm>

namespace
{

constexpr int kNarrowestBox = 10;
constexpr int kUnknownBoxWidth = 200;
constexpr int kUnknownBoxWidthLarge = 400;
// The line spacing the page's box restarts with below a table.
constexpr int kSpacingBelow = 3;

} // namespace

MHTMLTable::MHTMLTable(const MWidthSpec& width, int frameColour) : MHTMLCell(-1, frameColour), m_width(width)
{
}

void MHTMLTable::Layout(MTypeSetInfo& info)
{
    if (info.hidden)
    {
        LayOutAsMark(info);
        SetHidden(true);
        return;
    }
    if (!info.IsAtLineStart())
        info.NewLine();
    LayOutAsMark(info);
    m_savedBoxLeft = info.boxLeft;
    m_savedBoxWidth = info.boxWidth;
    m_savedPaddingLeft = info.paddingLeft;
    m_savedWidestExtent = info.widestExtent;
    m_startLineBottom = info.lineBottom;
    m_looseBottom = GetY();
    m_rowsTop = GetY();
    SetPosition(info.boxLeft, GetY());
    m_extents.ClearRows();
    RefreshPreferences();
}

void MHTMLTable::DumpDetails(CString& out) const
{
    DumpWidthSpec(out, m_width);
    out.AppendFormat(u" rows %d columns %d", GetRowCount(), GetColumnCount());
    DumpColours(out);
}

void MHTMLTable::AddCell(MHTMLTD* cell)
{
    const int row = m_currentRow;
    // Only cells that reach down to this row can cover a column of it.
    std::erase_if(m_reachingCells, [row](const MHTMLTD* placed) { return placed->GetLastRow() < row; });
    int column = 0;
    while (std::any_of(m_reachingCells.begin(), m_reachingCells.end(),
                       [&](const MHTMLTD* placed) { return placed->Covers(row, column); }))
        column++;
    cell->Place(this, m_cells.size(), row, column);
    m_cells.push_back(cell);
    m_reachingCells.push_back(cell);
    if (row == 0)
        m_rowZeroCells++;
    m_rowCount = std::max(m_rowCount, cell->GetLastRow() + 1);
    const size_t columns = static_cast<size_t>(cell->GetLastColumn()) + 1;
    if (m_columnWidths.size() < columns)
        m_columnWidths.resize(columns, -1);
    const MWidthSpec& width = cell->GetWidthSpec();
    if (cell->GetRowSpan() == 1 && width.kind == MWidthSpec::kPixels &&
        width.value > m_columnWidths[static_cast<size_t>(column)])
    {
        m_columnWidths[static_cast<size_t>(column)] = width.value;
        m_columnWidthsVersion++;
    }
    SetCellExtents(*cell);
    RefreshPreferences();
}

int MHTMLTable::GetColumnWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columnWidths.size())
               ? m_columnWidths[static_cast<size_t>(column)]
               : -1;
}

void MHTMLTable::SetCellExtents(const MHTMLTD& cell)
{
    const int preferred = GetPreferredWidth(cell);
    m_extents.SetCell(cell.GetIndex(), cell.GetLastColumn(),
                      cell.GetLayoutLeft() + std::max(preferred, cell.GetContentWidth()),
                      cell.GetLayoutLeft() + std::max(0, preferred));
}

void MHTMLTable::RefreshPreferences()
{
    const int tableWidth = GetTableWidth();
    if (tableWidth == m_preferencesWidth && m_rowZeroCells == m_preferencesRowZero &&
        m_columnWidthsVersion == m_preferencesVersion)
        return;
    m_preferencesWidth = tableWidth;
    m_preferencesRowZero = m_rowZeroCells;
    m_preferencesVersion = m_columnWidthsVersion;
    m_share = tableWidth > 0 ? WorkOutRowZeroShare(tableWidth) : -1;
    m_extents.ClearColumns();
    for (const MHTMLTD* cell : m_cells)
        SetCellExtents(*cell);
}

void MHTMLTable::OnCellLaidOut(const MHTMLTD& cell, int lineBottom)
{
    // The first cell finds the line the table started on; only what came after it counts.
    if (lineBottom > m_startLineBottom)
        m_looseBottom = std::max(m_looseBottom, lineBottom);
    if (cell.GetIndex() == 0)
        m_rowsTop = std::max(GetY(), m_looseBottom);
    SetCellExtents(cell);
}

void MHTMLTable::OnCellMeasured(const MHTMLTD& cell)
{
    SetCellExtents(cell);
    m_extents.SetBottom(cell.GetLastRow(), cell.GetY() + cell.GetContentHeight());
}

int MHTMLTable::GetRowTop(int row)
{
    return m_extents.GreatestBottomAbove(row, m_rowsTop);
}

int MHTMLTable::GetColumnLeft(int column) const
{
    return m_extents.GreatestRight(column - 1, m_savedBoxLeft);
}

int MHTMLTable::GetColumnReach(int column) const
{
    return m_extents.GreatestReach(column, m_savedBoxLeft);
}

int MHTMLTable::GetTableWidth() const
{
    switch (m_width.kind)
    {
    case MWidthSpec::kPixels:
        return m_width.value;
    case MWidthSpec::kPercent:
        return PercentOf(m_width.value, m_savedBoxWidth);
    default:
        return -1;
    }
}

int MHTMLTable::WorkOutRowZeroShare(int tableWidth) const
{
    // Row 0 from column 0 by the cells' spans: its cells in the order they came.
    int rest = tableWidth;
    int count = 0;
    int column = 0;
    for (size_t i = 0; i < m_rowZeroCells && m_cells[i]->GetColumn() == column; i++)
    {
        const MWidthSpec& width = m_cells[i]->GetWidthSpec();
        if (width.kind == MWidthSpec::kPixels)
            rest -= width.value;
        else
            count++;
        column += m_cells[i]->GetColSpan();
    }
    return rest > 0 && count > 0 ? rest / count : -1;
}

int MHTMLTable::GetPreferredWidth(const MHTMLTD& cell) const
{
    const MWidthSpec& width = cell.GetWidthSpec();
    if (width.kind == MWidthSpec::kPixels)
        return width.value;
    const int tableWidth = GetTableWidth();
    if (width.kind == MWidthSpec::kPercent)
        return tableWidth > 0 ? PercentOf(width.value, tableWidth) : 0;
    const int recorded = GetColumnWidth(cell.GetColumn());
    if (cell.GetColSpan() == 1 && recorded != -1)
        return recorded;
    return tableWidth > 0 ? m_share : -1;
}

int MHTMLTable::GetCellBoxWidth(int column, int span) const
{
    const int left = GetColumnLeft(column);
    const int width = GetColumnLeft(column + span) - left;
    if (GetColumnReach(column) != left && width >= kNarrowestBox)
        return width;
    return MTypeSet::IsLargeScreen() ? kUnknownBoxWidthLarge : kUnknownBoxWidth;
}

void MHTMLTable::EqualiseCells(MTypeSetInfo& info)
{
    for (MHTMLTD* cell : m_cells)
    {
        cell->SetSize(GetColumnLeft(cell->GetLastColumn() + 1) - cell->GetX(),
                      GetRowTop(cell->GetLastRow() + 1) - cell->GetY());
        if (cell->GetEnd())
            cell->GetEnd()->Cover();
    }
    // NOTE: content the markup put in the table outside its cells is laid out in the box the last cell left,
    // where no row measures it; the table ends below it too, so that what follows does not cover it.
    const int bottom = std::max({GetRowTop(GetRowCount()), m_looseBottom, info.lineBottom});
    info.lineTop = info.cursorY = bottom;
    info.lineBottom = bottom;
}

void MHTMLTable::RestoreBox(MTypeSetInfo& info, int top)
{
    info.StartBox(m_savedBoxLeft, top, m_savedBoxWidth, m_savedPaddingLeft, kSpacingBelow);
    const int right = GetColumnLeft(GetColumnCount());
    info.widestExtent = std::max(m_savedWidestExtent, right - info.boxLeft + info.marginRight +
                                                          info.paddingRight + info.borderRight);
}

MHTMLTableEnd::MHTMLTableEnd(MHTMLTable* table) : MHTMLCell(-1, -1), m_table(table) {}

void MHTMLTableEnd::Layout(MTypeSetInfo& info)
{
    if (m_table->IsHidden())
    {
        LayOutAsMark(info);
        SetHidden(true);
        return;
    }
    m_table->EqualiseCells(info);
    LayOutAsMark(info);
    m_table->RestoreBox(info, GetBottom());
}
