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
    m_extents.ClearColumns();
    SolveColumns();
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
    // The columns left of the last cell of this row are taken; a cell of an earlier row may cover more.
    int column = m_nextColumnRow == row ? m_nextColumn : 0;
    while (column < GetColumnCount() && m_coveredThrough[static_cast<size_t>(column)] >= row)
        column++;
    cell->Place(this, m_cells.size(), row, column);
    m_cells.push_back(cell);
    const size_t columns = static_cast<size_t>(cell->GetLastColumn()) + 1;
    if (m_coveredThrough.size() < columns)
        m_coveredThrough.resize(columns, -1);
    for (int c = column; c <= cell->GetLastColumn(); c++)
        m_coveredThrough[static_cast<size_t>(c)] = cell->GetLastRow();
    m_nextColumn = cell->GetLastColumn() + 1;
    m_nextColumnRow = row;
    m_rowCount = std::max(m_rowCount, cell->GetLastRow() + 1);
    // Until the next layout of the table the new cell has no column width.
    m_solved = false;
}

void MHTMLTable::SetCellExtents(const MHTMLTD& cell, int width)
{
    const int right = cell.GetLayoutLeft() + width;
    m_extents.SetCell(cell.GetIndex(), cell.GetLastColumn(), right);
}

int MHTMLTable::GetReservedWidth(const MHTMLTD& cell) const
{
    return m_solved || cell.GetWidthSpec().kind != MWidthSpec::kUnset ? cell.GetLayoutWidth() : 0;
}

std::vector<TableColumns::Cell> MHTMLTable::CollectCells() const
{
    std::vector<TableColumns::Cell> cells;
    cells.reserve(m_cells.size());
    for (const MHTMLTD* cell : m_cells)
        cells.push_back(TableColumns::Cell{cell->GetColumn(), cell->GetColSpan(), cell->GetWidthSpec(),
                                           cell->GetMinWidth(), cell->GetMaxWidth()});
    return cells;
}

void MHTMLTable::SolveColumns()
{
    m_solved = !m_cells.empty() && std::all_of(m_cells.begin(), m_cells.end(),
                                               [](const MHTMLTD* cell) { return cell->IsMeasured(); });
    if (!m_solved)
        return;
    m_columns.Gather(CollectCells(), GetColumnCount());
    m_columns.Solve(GetAvailableWidth(), m_width.kind != MWidthSpec::kUnset);
}

void MHTMLTable::OnCellLaidOut(const MHTMLTD& cell, int lineBottom)
{
    // The first cell finds the line the table started on; only what came after it counts.
    if (lineBottom > m_startLineBottom)
        m_looseBottom = std::max(m_looseBottom, lineBottom);
    if (cell.GetIndex() == 0)
        m_rowsTop = std::max(GetY(), m_looseBottom);
    SetCellExtents(cell, GetReservedWidth(cell));
}

void MHTMLTable::OnCellMeasured(const MHTMLTD& cell)
{
    SetCellExtents(cell, std::max(GetReservedWidth(cell), cell.GetContentWidth()));
    m_extents.SetBottom(cell.GetLastRow(), cell.GetY() + cell.GetContentHeight());
}

int MHTMLTable::GetRowTop(int row)
{
    return m_extents.GreatestBottomAbove(row, m_rowsTop);
}

int MHTMLTable::GetColumnLeft(int column) const
{
    const int placed = m_extents.GreatestRight(column - 1, m_savedBoxLeft);
    return m_solved ? std::max(placed, m_savedBoxLeft + m_columns.GetOffset(column)) : placed;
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

int MHTMLTable::GetAvailableWidth() const
{
    const int width = GetTableWidth();
    // NOTE: a table is never made wider than the box it starts in; only its words and pictures widen it.
    return width < 0 ? m_savedBoxWidth : std::min(width, m_savedBoxWidth);
}

int MHTMLTable::GetCellBoxWidth(const MHTMLTD& cell) const
{
    if (m_solved)
        return m_columns.GetOffset(cell.GetLastColumn() + 1) - m_columns.GetOffset(cell.GetColumn());
    return GetFirstLayoutBoxWidth(cell);
}

int MHTMLTable::GetFirstLayoutBoxWidth(const MHTMLTD& cell) const
{
    const int available = GetAvailableWidth();
    const MWidthSpec& width = cell.GetWidthSpec();
    if (width.kind == MWidthSpec::kPixels)
        return std::min(width.value, available);
    if (width.kind == MWidthSpec::kPercent)
        return PercentOf(width.value, available);
    const int left = GetColumnLeft(cell.GetColumn()) - m_savedBoxLeft;
    const int unknown = MTypeSet::IsLargeScreen() ? kUnknownBoxWidthLarge : kUnknownBoxWidth;
    return std::max({available - left, std::min(available, unknown), kNarrowestBox});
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
    TableColumns measured;
    measured.Gather(CollectCells(), GetColumnCount());
    m_minWidth = measured.GetMinWidth();
    m_maxWidth = measured.GetMaxWidth();
    if (m_width.kind == MWidthSpec::kPixels)
        m_maxWidth = std::max(m_minWidth, m_width.value);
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
    // The columns share the whole box, its right padding included.
    info.widestExtent = std::max(m_savedWidestExtent, right - info.boxLeft);
}

MHTMLTableEnd::MHTMLTableEnd(MHTMLTable* table) : MHTMLCell(-1, -1), m_table(table)
{
    table->SetEnd(this);
}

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
