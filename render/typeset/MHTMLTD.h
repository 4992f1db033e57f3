#pragma once

#include "render/typeset/MHTMLCell.h"
#include "render/typeset/MWidthSpec.h"

class MHTMLTable;
class MHTMLTDEnd;

// The start of a table cell. Its content follows it in the page's regions, up to its MHTMLTDEnd, and is
// typeset in a box of its own at the cell's row top and column left; the table's end gives the cells of a row
// one bottom and the cells of a column one right edge. The cell paints its fill and frame; a page with tables
// is painted from its first region to its last, so they lie under the cell's content.
class MHTMLTD : public MHTMLCell
{
public:
    // NOTE: spans are kept within the limits browsers give them (rows 65534, columns 1000): a page's span
    // sizes the table's column list.
    static constexpr int kMaxRowSpan = 65534;
    static constexpr int kMaxColSpan = 1000;

    // Spans below 1 are 1.
    MHTMLTD(int rowSpan, int colSpan, const MWidthSpec& width, int fillColour, int frameColour);

    int GetKind() const override { return kTableCell; }
    // Starts the cell's box at its row top and column left (hidden as a mark in a hidden table).
    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MHTMLTD"; }
    void DumpDetails(CString& out) const override;
    int GetDumpNesting() const override { return 1; }

    // The table places the cell (MHTMLTable::AddCell), as its index-th.
    void Place(MHTMLTable* table, size_t index, int row, int column);
    size_t GetIndex() const { return m_index; }
    MHTMLTable* GetTable() const { return m_table; }
    MHTMLTDEnd* GetEnd() const { return m_end; }
    void SetEnd(MHTMLTDEnd* end) { m_end = end; }
    const MWidthSpec& GetWidthSpec() const { return m_width; }
    int GetRowSpan() const { return m_rowSpan; }
    int GetColSpan() const { return m_colSpan; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    int GetLastRow() const { return m_row + m_rowSpan - 1; }
    int GetLastColumn() const { return m_column + m_colSpan - 1; }
    // Whether the cell covers the row and column.
    bool Covers(int row, int column) const;
    // The region count when the cell was first laid out; -1 before.
    int GetFirstContentIndex() const { return m_firstContent; }
    // The column left and box width the cell was last laid out with.
    int GetLayoutLeft() const { return m_layoutLeft; }
    int GetLayoutWidth() const { return m_layoutWidth; }
    int GetContentWidth() const { return m_contentWidth; }
    int GetContentHeight() const { return m_contentHeight; }
    // Its end marker measured the content: the cell takes the content's size.
    void SetContentSize(int width, int height);
    // The narrowest and widest the content takes (its widest word or picture; its lines unwrapped), with
    // the cell's padding; measured once its end has been laid out.
    void SetContentWidths(int minWidth, int maxWidth);
    bool IsMeasured() const { return m_measured; }
    int GetMinWidth() const { return m_minWidth; }
    int GetMaxWidth() const { return m_maxWidth; }

private:
    MHTMLTable* m_table = nullptr;
    MHTMLTDEnd* m_end = nullptr;
    size_t m_index = 0;
    MWidthSpec m_width;
    int m_firstContent = -1;
    int m_rowSpan;
    int m_colSpan;
    int m_row = 0;
    int m_column = 0;
    int m_layoutLeft = 0;
    int m_layoutWidth = 0;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    bool m_measured = false;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
};

// The end of a cell: it measures the cell's content (the widest extent of the cell's box and the bottom of
// its last line, and the content's narrowest and widest widths) and takes the cell's rectangle. It paints
// nothing: painted after the content, a fill of its own would cover the cell's text.
class MHTMLTDEnd : public MHTMLCell
{
public:
    explicit MHTMLTDEnd(MHTMLTD* cell);

    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MHTMLTDEnd"; }
    int GetDumpNesting() const override { return -1; }

    MHTMLTD* GetCell() const { return m_cell; }
    // Takes the cell's rectangle.
    void Cover();

private:
    MHTMLTD* m_cell;
};
