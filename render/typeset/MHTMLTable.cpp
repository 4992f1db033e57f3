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
    SetPosition(info.boxLeft, GetY());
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
    int column = 0;
    while (std::any_of(m_cells.begin(), m_cells.end(),
                       [&](const MHTMLTD* placed) { return placed->Covers(row, column); }))
        column++;
    cell->Place(this, row, column);
    m_cells.push_back(cell);
    const size_t columns = static_cast<size_t>(cell->GetLastColumn()) + 1;
    if (m_columnWidths.size() < columns)
        m_columnWidths.resize(columns, -1);
    const MWidthSpec& width = cell->GetWidthSpec();
    if (cell->GetRowSpan() == 1 && width.kind == MWidthSpec::kPixels)
    {
        int& recorded = m_columnWidths[static_cast<size_t>(column)];
        recorded = std::max(recorded, width.value);
    }
}

int MHTMLTable::GetColumnWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columnWidths.size())
               ? m_columnWidths[static_cast<size_t>(column)]
               : -1;
}

int MHTMLTable::CellRight(const MHTMLTD& cell) const
{
    return cell.GetLayoutLeft() + std::max(GetPreferredWidth(cell), cell.GetContentWidth());
}

int MHTMLTable::CellBottom(const MHTMLTD& cell)
{
    return cell.GetY() + std::max(cell.GetHeight(), cell.GetContentHeight());
}

int MHTMLTable::GetRowTop(int row) const
{
    int top = GetY();
    for (const MHTMLTD* cell : m_cells)
        if (cell->GetLastRow() < row)
            top = std::max(top, CellBottom(*cell));
    return top;
}

int MHTMLTable::GetColumnLeft(int column) const
{
    int left = m_savedBoxLeft;
    for (const MHTMLTD* cell : m_cells)
        if (cell->GetLastColumn() == column - 1)
            left = std::max(left, CellRight(*cell));
    return left;
}

int MHTMLTable::GetColumnReach(int column) const
{
    int reach = m_savedBoxLeft;
    for (const MHTMLTD* cell : m_cells)
        if (cell->GetLastColumn() == column)
            reach = std::max(reach, cell->GetLayoutLeft() + std::max(0, GetPreferredWidth(*cell)));
    return reach;
}

int MHTMLTable::GetRowCount() const
{
    int rows = 0;
    for (const MHTMLTD* cell : m_cells)
        rows = std::max(rows, cell->GetLastRow() + 1);
    return rows;
}

int MHTMLTable::GetColumnCount() const
{
    int columns = 0;
    for (const MHTMLTD* cell : m_cells)
        columns = std::max(columns, cell->GetLastColumn() + 1);
    return columns;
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

int MHTMLTable::GetRowZeroShare(int tableWidth) const
{
    if (m_shareWidth == tableWidth && m_shareCells == m_cells.size())
        return m_share;
    int rest = tableWidth;
    int count = 0;
    for (int column = 0;;)
    {
        const auto found = std::find_if(m_cells.begin(), m_cells.end(),
                                        [column](const MHTMLTD* cell)
                                        { return cell->GetRow() == 0 && cell->GetColumn() == column; });
        if (found == m_cells.end())
            break;
        const MWidthSpec& width = (*found)->GetWidthSpec();
        if (width.kind == MWidthSpec::kPixels)
            rest -= width.value;
        else
            count++;
        column += (*found)->GetColSpan();
    }
    m_shareWidth = tableWidth;
    m_shareCells = m_cells.size();
    m_share = rest > 0 && count > 0 ? rest / count : -1;
    return m_share;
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
    return tableWidth > 0 ? GetRowZeroShare(tableWidth) : -1;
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
    const int bottom = GetRowTop(GetRowCount());
    info.lineTop = info.cursorY = bottom;
    info.lineBottom = std::max(info.lineBottom, bottom);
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
