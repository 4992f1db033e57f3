/*
 * Holds a report-style list in two vectors, rows and columns, and paints and scrolls it by whole
 * rows. WindowProc is the entry: pen and key messages become selection, check and scroll changes,
 * which are reported to the parent as WM_NOTIFY. Changes only invalidate the window through
 * Refresh; the drawing happens later in Paint. Painting and hit testing share m_top, m_rowHeight
 * and HeaderHeight, so a tap finds the row that was drawn there. MeasureRows needs the window and
 * must run again when the font, the pictures or the window size change.
 */
#include "platform/mfc/CListCtrl.h"

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"
#include "platform/mfc/detail/ControlPaint.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>

namespace
{

using tovix::mfc::Fill;
using tovix::mfc::Line;

constexpr DWORD kDoubleTapMs = 500;
constexpr int kCheckBoxSize = 11;
constexpr int kCellMargin = 3;
// A row's check is kept in the state-image bits of its state, counted from 1, so 0 there means the
// row was never given a box.
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr COLORREF kGridColour = RGB(0xC0, 0xC0, 0xC0);

} // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    if (!CreateEx(0, u"", style | WS_CHILD, rect, parent, id))
        return FALSE;
    // Measuring needs a device context of the window, so it can only follow the creation.
    MeasureRows();
    return TRUE;
}

void CListCtrl::PreSubclassWindow()
{
    MeasureRows();
}

// The guard for indices from outside; ChangeState and PaintRow index the rows without a test and
// rely on their callers for it.
bool CListCtrl::IsRow(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rows.size());
}

HFONT CListCtrl::Font() const
{
    return m_font ? m_font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void CListCtrl::MeasureRows()
{
    if (!m_hWnd)
        return;
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    m_textHeight = std::max<int>(1, metrics.tmHeight);
    // The tallest part decides: with text 16 high and no pictures this is max(20, 15, 0) = 20,
    // while pictures 32 high make it 34.
    m_rowHeight =
        std::max({m_textHeight + 4, kCheckBoxSize + 4, m_images ? m_images->GetImageSize().cy + 2 : 0});
    if (GetStyle() & LVS_OWNERDRAWFIXED)
    {
        RECT client = {};
        GetClientRect(&client);
        // The parent gets the computed height as a starting value, so a parent that leaves the
        // record alone keeps it.
        MEASUREITEMSTRUCT measure = {ODT_LISTVIEW,
                                     static_cast<UINT>(GetDlgCtrlID()),
                                     0,
                                     static_cast<UINT>(client.right),
                                     static_cast<UINT>(m_rowHeight),
                                     0};
        SendToParent(WM_MEASUREITEM, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&measure));
        // At least 1, because the page count, hit testing and LVM_SCROLL divide by the row height.
        m_rowHeight = std::max(1, static_cast<int>(measure.itemHeight));
    }
    // If more rows fit now, the scroll limit falls and the old top may lie past it. With 10 rows
    // and top 6, a page growing from 4 to 8 lowers the limit to 2, and the top follows.
    ScrollTo(m_top);
}

int CListCtrl::HeaderHeight() const
{
    if (GetStyle() & LVS_NOCOLUMNHEADER)
        return 0;
    // Columns without any heading text take no header space, so the rows then start at the top
    // edge.
    const bool titled = std::any_of(m_columns.begin(), m_columns.end(),
                                    [](const Column& column) { return !column.heading.empty(); });
    return titled ? m_textHeight + 4 : 0;
}

int CListCtrl::RowsWidth() const
{
    if (m_columns.empty())
    {
        RECT client = {};
        GetClientRect(&client);
        return client.right;
    }
    int width = 0;
    for (const Column& column : m_columns)
        width += column.width;
    return width;
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width)
{
    if (column < 0)
        return -1;
    RECT client = {};
    GetClientRect(&client);
    const int at = std::min(column, GetColumnCount());
    // A negative width stands for a tenth of the client width: 24 in a client area 240 wide.
    m_columns.insert(m_columns.begin() + at,
                     Column{heading ? heading : u"", format, width < 0 ? client.right / 10 : width});
    // Cell texts move along with their columns: inserting at 1 turns {a, b} into {a, "", b}. A row
    // holding only {a} needs no gap, as cells past its end read as empty.
    for (Row& row : m_rows)
        if (static_cast<int>(row.texts.size()) > at)
            row.texts.insert(row.texts.begin() + at, std::u16string());
    Refresh();
    return at;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_columns[static_cast<std::size_t>(column)].width = std::max(0, width);
    Refresh();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].width : 0;
}

int CListCtrl::GetColumnCount() const
{
    return static_cast<int>(m_columns.size());
}

int CListCtrl::InsertItem(int index, LPCWSTR text, int image)
{
    if (index < 0)
        return -1;
    const int at = std::min(index, GetItemCount());
    Row row;
    row.texts.push_back(text ? text : u"");
    row.image = image;
    // Set directly rather than through ChangeState, so a new row sends no LVN_ITEMCHANGED.
    if (m_exStyle & LVS_EX_CHECKBOXES)
        row.state = kUnchecked;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    Refresh();
    return at;
}

BOOL CListCtrl::DeleteItem(int index)
{
    if (!IsRow(index))
        return FALSE;
    m_rows.erase(m_rows.begin() + index);
    // The list is shorter now, so the top is clamped again to keep the last page filled.
    ScrollTo(m_top);
    Refresh();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    m_top = 0;
    // Row numbers remembered from the old content are dropped, so a quick tap after refilling the
    // list is not paired with a tap on a row that is gone.
    m_lastTapRow = m_penRow = -1;
    Refresh();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(m_rows.size());
}

BOOL CListCtrl::SetItemText(int index, int column, LPCWSTR text)
{
    // Column 0 is accepted even when no columns exist, since a plain list still shows its first
    // text.
    if (!IsRow(index) || column < 0 || (column > 0 && column >= GetColumnCount()))
        return FALSE;
    std::vector<std::u16string>& texts = m_rows[static_cast<std::size_t>(index)].texts;
    if (static_cast<int>(texts.size()) <= column)
        texts.resize(static_cast<std::size_t>(column) + 1);
    texts[static_cast<std::size_t>(column)] = text ? text : u"";
    Refresh();
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int column) const
{
    if (!IsRow(index) || column < 0)
        return CString();
    const std::vector<std::u16string>& texts = m_rows[static_cast<std::size_t>(index)].texts;
    return column < static_cast<int>(texts.size()) ? CString(texts[static_cast<std::size_t>(column)])
                                                   : CString();
}

int CListCtrl::GetItemText(int index, int column, LPWSTR text, int capacity) const
{
    if (!text || capacity <= 0)
        return 0;
    const CString whole = GetItemText(index, column);
    // One place is kept for the terminator: "Hello" with a capacity of 4 is copied as "Hel" and
    // answers 3.
    const int count = std::min(whole.GetLength(), capacity - 1);
    std::copy(whole.GetString(), whole.GetString() + count, text);
    text[count] = u'\0';
    return count;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    if (!IsRow(index))
        return FALSE;
    m_rows[static_cast<std::size_t>(index)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    return IsRow(index) ? m_rows[static_cast<std::size_t>(index)].data : 0;
}

BOOL CListCtrl::SetItemImage(int index, int image)
{
    if (!IsRow(index))
        return FALSE;
    m_rows[static_cast<std::size_t>(index)].image = image;
    Refresh();
    return TRUE;
}

int CListCtrl::GetItemImage(int index) const
{
    return IsRow(index) ? m_rows[static_cast<std::size_t>(index)].image : -1;
}

void CListCtrl::ChangeState(int index, UINT state, UINT mask)
{
    Row& row = m_rows[static_cast<std::size_t>(index)];
    const UINT before = row.state;
    // Only bits inside the mask change: state 0x2003 given 0x1000 under mask 0xF000 becomes
    // 0x1003, with selection and focus kept.
    row.state = (before & ~mask) | (state & mask);
    // No real change sends no message, so a parent that sets the same state again from its handler
    // does not start a loop.
    if (row.state == before)
        return;
    // The record takes copies of the row's values, and the row is not touched after the send,
    // because the parent's handler may insert or delete rows and leave the reference dangling.
    NMLISTVIEW changed = {{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_ITEMCHANGED},
                          index,
                          0,
                          row.state,
                          before,
                          LVIF_STATE,
                          static_cast<LPARAM>(row.data)};
    Refresh();
    SendToParent(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&changed));
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    if (index != -1 && !IsRow(index))
        return FALSE;
    // Selection and focus belong to one row at a time, so the others lose the bits first; the
    // parent hears of the row losing them before the row gaining them. Check bits are not part of
    // this and stay with each row.
    if ((state & mask & LVIS_SELECTED) || (state & mask & LVIS_FOCUSED))
        for (int other = 0; other < GetItemCount(); ++other)
            if (other != index)
                ChangeState(other, 0, state & mask & (LVIS_SELECTED | LVIS_FOCUSED));
    if (index == -1)
    {
        for (int each = 0; each < GetItemCount(); ++each)
            ChangeState(each, state, mask);
        return TRUE;
    }
    // Tested again because the messages sent in the loop above may have led the parent to remove
    // rows.
    if (IsRow(index))
        ChangeState(index, state, mask);
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    return IsRow(index) ? m_rows[static_cast<std::size_t>(index)].state & mask : 0;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    // With both flags a row must have both bits; with neither, the mask is 0 and the next row
    // matches whatever its state.
    const UINT wanted =
        ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
    // The search begins after start, so -1 includes row 0 and passing the last answer back finds
    // the next match.
    for (int index = std::max(-1, start) + 1; index < GetItemCount(); ++index)
        if ((m_rows[static_cast<std::size_t>(index)].state & wanted) == wanted)
            return index;
    return -1;
}

BOOL CListCtrl::SetCheck(int index, BOOL checked)
{
    // Goes through SetItemState, so a changed check is notified like other state, and -1 sets
    // every row.
    return SetItemState(index, checked ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int index) const
{
    return GetItemState(index, LVIS_STATEIMAGEMASK) == kChecked ? TRUE : FALSE;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int kind)
{
    if (kind != LVSIL_SMALL)
        return nullptr;
    CImageList* const before = m_images;
    // The list only borrows the pointer: the caller must keep the images alive while they are set,
    // and gets the earlier ones back to dispose of.
    m_images = images;
    MeasureRows();
    Refresh();
    return before;
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    const DWORD before = m_exStyle;
    m_exStyle = exStyle;
    // Boxes are reset only when the style is newly switched on; setting it again keeps the checks
    // the user has made.
    if ((exStyle & LVS_EX_CHECKBOXES) && !(before & LVS_EX_CHECKBOXES))
        for (Row& row : m_rows)
            row.state = (row.state & ~LVIS_STATEIMAGEMASK) | kUnchecked;
    Refresh();
    return before;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return m_exStyle;
}

int CListCtrl::GetTopIndex() const
{
    return m_top;
}

int CListCtrl::GetCountPerPage() const
{
    RECT client = {};
    GetClientRect(&client);
    // Counts whole rows below the header: a client height of 200 with a header of 20 and rows of
    // 20 gives 9. For 12 rows the scroll limit is then 3.
    return std::max(0, (static_cast<int>(client.bottom) - HeaderHeight()) / m_rowHeight);
}

int CListCtrl::GetScrollLimit(int bar) const
{
    return bar == SB_VERT ? std::max(0, GetItemCount() - GetCountPerPage()) : 0;
}

int CListCtrl::GetScrollPos(int bar) const
{
    return bar == SB_VERT ? m_top : 0;
}

void CListCtrl::ScrollTo(int top)
{
    const int clamped = std::clamp(top, 0, GetScrollLimit(SB_VERT));
    if (clamped == m_top)
        return;
    m_top = clamped;
    Refresh();
}

BOOL CListCtrl::EnsureVisible(int index, BOOL partialOK)
{
    if (!IsRow(index))
        return FALSE;
    // At least one row counts as a page, so a window lower than a row can still scroll to it.
    const int page = std::max(1, GetCountPerPage());
    if (index < m_top)
        ScrollTo(index);
    else if (index >= m_top + page && !(partialOK && index == m_top + page))
        ScrollTo(index - page + 1);
    return TRUE;
}

BOOL CListCtrl::Scroll(SIZE size)
{
    return static_cast<BOOL>(
        SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), static_cast<LPARAM>(size.cy)));
}

void CListCtrl::OnVScroll(WORD request)
{
    const int page = std::max(1, GetCountPerPage());
    switch (request)
    {
    case SB_LINEUP:
        ScrollTo(m_top - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_top + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(m_top - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_top + page);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(GetScrollLimit(SB_VERT));
        break;
    default:
        break;
    }
}

void CListCtrl::SetRedraw(BOOL redraw)
{
    SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw));
}

void CListCtrl::Refresh()
{
    // While redraw is off nothing is invalidated, so filling a long list causes no painting until
    // WM_SETREDRAW turns it on again.
    if (m_hWnd && m_redraw)
        Invalidate(TRUE);
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT) const
{
    if (!IsRow(index) || !rect)
        return FALSE;
    // Rows scrolled off get a rectangle outside the visible area rather than a failure. With a
    // header of 20, rows of 20 and top 3, row 5 starts at 60 and row 2 at 0, behind the header.
    const int top = HeaderHeight() + (index - m_top) * m_rowHeight;
    *rect = RECT{0, top, RowsWidth(), top + m_rowHeight};
    return TRUE;
}

int CListCtrl::HitTest(POINT point) const
{
    // The header test cannot be left to the division, which rounds towards 0: y 15 under a header
    // of 20 would give -5 / 20 = 0 and hit the top row.
    if (point.x < 0 || point.y < HeaderHeight())
        return -1;
    const int index = m_top + (point.y - HeaderHeight()) / m_rowHeight;
    return IsRow(index) ? index : -1;
}

RECT CListCtrl::CheckBoxRect(const RECT& row) const
{
    // Centres the box in the row: 20 high leaves (20 - 11) / 2 = 4 above it. Painting and pen
    // input both use this rectangle, so the drawn box is the one that reacts.
    const int top = row.top + (row.bottom - row.top - kCheckBoxSize) / 2;
    return RECT{row.left + kCellMargin, top, row.left + kCellMargin + kCheckBoxSize, top + kCheckBoxSize};
}

void CListCtrl::PaintCheckBox(HDC dc, const RECT& rect, bool checked)
{
    Fill(dc, rect, GetSysColor(COLOR_WINDOW));
    // Without the null brush, Rectangle would fill the inside with the DC's current brush instead
    // of only drawing the outline.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldBrush);
    if (!checked)
        return;
    const COLORREF mark = GetSysColor(COLOR_WINDOWTEXT);
    Line(dc, rect.left + 2, rect.top + 5, rect.left + 4, rect.bottom - 3, mark);
    Line(dc, rect.left + 4, rect.bottom - 3, rect.right - 2, rect.top + 2, mark);
}

void CListCtrl::PaintRow(HDC dc, int index, const RECT& rect)
{
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const bool selected = (row.state & LVIS_SELECTED) != 0;
    if (GetStyle() & LVS_OWNERDRAWFIXED)
    {
        DRAWITEMSTRUCT draw = {ODT_LISTVIEW,
                               static_cast<UINT>(GetDlgCtrlID()),
                               static_cast<UINT>(index),
                               ODA_DRAWENTIRE,
                               (selected ? ODS_SELECTED : 0u) | (GetFocus() == m_hWnd ? ODS_FOCUS : 0u),
                               m_hWnd,
                               dc,
                               rect,
                               row.data};
        // The parent draws the entire row, so the highlight, box, picture, texts and grid lines
        // below are skipped.
        SendToParent(WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&draw));
        return;
    }
    if (selected)
        Fill(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int left = rect.left;
    if (m_exStyle & LVS_EX_CHECKBOXES)
    {
        PaintCheckBox(dc, CheckBoxRect(rect), GetCheck(index) != FALSE);
        left += kCheckBoxSize + 2 * kCellMargin;
    }
    if (m_images)
    {
        const SIZE size = m_images->GetImageSize();
        m_images->Draw(dc, row.image,
                       POINT{left + kCellMargin, rect.top + (rect.bottom - rect.top - size.cy) / 2},
                       ILD_TRANSPARENT);
        // The room is taken even if the row has no valid picture and Draw fails, which keeps the
        // first texts of all rows aligned.
        left += size.cx + kCellMargin;
    }
    const int columns = std::max(1, GetColumnCount());
    for (int column = 0; column < columns; ++column)
    {
        const int width = m_columns.empty() ? rect.right - rect.left : GetColumnWidth(column);
        // The first column's width counts from the row's edge, so the box and picture use up its
        // space instead of pushing later columns out of line with the header. At width 100 with
        // only a check box, its text runs from 20 to 97 and the next column starts at 100.
        const int right = (column == 0 ? rect.left : left) + width;
        RECT cell = {left + kCellMargin, rect.top, right - kCellMargin, rect.bottom};
        const bool alignRight =
            !m_columns.empty() && (m_columns[static_cast<std::size_t>(column)].format & LVCFMT_RIGHT);
        if (column < static_cast<int>(row.texts.size()) && cell.right > cell.left)
            DrawTextW(dc, row.texts[static_cast<std::size_t>(column)].c_str(), -1, &cell,
                      (alignRight ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX |
                          DT_END_ELLIPSIS);
        left = right;
        if (m_exStyle & LVS_EX_GRIDLINES)
            Line(dc, right - 1, rect.top, right - 1, rect.bottom, kGridColour);
    }
    if (m_exStyle & LVS_EX_GRIDLINES)
        Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, kGridColour);
}

void CListCtrl::PaintHeader(HDC dc, const RECT& client)
{
    const int height = HeaderHeight();
    Fill(dc, RECT{0, 0, client.right, height}, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    int left = 0;
    for (const Column& column : m_columns)
    {
        RECT cell = {left + kCellMargin, 0, left + column.width - kCellMargin, height};
        if (cell.right > cell.left)
            DrawTextW(dc, column.heading.c_str(), -1, &cell,
                      ((column.format & LVCFMT_RIGHT) ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE |
                          DT_NOPREFIX | DT_END_ELLIPSIS);
        left += column.width;
        Line(dc, left - 1, 0, left - 1, height, GetSysColor(COLOR_GRAYTEXT));
    }
    Line(dc, 0, height - 1, client.right, height - 1, GetSysColor(COLOR_GRAYTEXT));
}

void CListCtrl::Paint()
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even while redraw is off; otherwise the area would stay invalid
    // and WM_PAINT would keep coming.
    const HDC dc = BeginPaint(m_hWnd, &paint);
    if (m_redraw)
    {
        RECT client = {};
        GetClientRect(&client);
        const HGDIOBJ oldFont = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        const int header = HeaderHeight();
        if (header > 0)
            PaintHeader(dc, client);
        // Set after the header is painted, so that rows, including those a parent draws, cannot
        // spill over it.
        IntersectClipRect(dc, 0, header, client.right, client.bottom);
        for (int index = m_top; index < GetItemCount(); ++index)
        {
            RECT rect = {};
            GetItemRect(index, &rect, LVIR_BOUNDS);
            // Stops at the first row wholly below the window; a row cut off by the bottom edge is
            // still painted.
            if (rect.top >= client.bottom)
                break;
            PaintRow(dc, index, rect);
        }
        SelectClipRgn(dc, nullptr);
        SelectObject(dc, oldFont);
    }
    EndPaint(m_hWnd, &paint);
}

void CListCtrl::Select(int index)
{
    if (!IsRow(index))
        return;
    SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(index, FALSE);
}

void CListCtrl::Notify(UINT code, int index, POINT point)
{
    NMITEMACTIVATE notice = {{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code}, index, 0, point};
    SendToParent(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice));
}

void CListCtrl::OnPenDown(POINT point)
{
    SetFocus();
    const int index = HitTest(point);
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const bool doubleTap = index >= 0 && index == m_lastTapRow && now - m_lastTapTicks <= kDoubleTapMs;
    // The second tap of a pair leaves this false, so lifting the pen after it sends no NM_CLICK.
    m_penDown = !doubleTap;
    m_penRow = index;
    // A completed pair is forgotten, so a third quick tap counts as a first one and not as another
    // double tap.
    m_lastTapRow = doubleTap ? -1 : index;
    m_lastTapTicks = now;
    // A tap beside the rows has already been recorded, so its release still reports NM_CLICK, with
    // index -1.
    if (index < 0)
        return;
    Select(index);
    RECT rect = {};
    GetItemRect(index, &rect, LVIR_BOUNDS);
    const RECT box = CheckBoxRect(rect);
    // Only the first tap of a pair toggles the box, so a double tap on it changes the check once.
    if ((m_exStyle & LVS_EX_CHECKBOXES) && !doubleTap && PtInRect(&box, point))
        SetCheck(index, !GetCheck(index));
    if (!doubleTap || !m_hWnd)
        return;
    Notify(NM_DBLCLK, index, point);
    // The handler of the first message may have destroyed the window, so it is checked again
    // before the second.
    if (m_hWnd)
        Notify(LVN_ITEMACTIVATE, index, point);
}

void CListCtrl::OnPenUp(POINT point)
{
    if (!m_penDown)
        return;
    m_penDown = false;
    Notify(NM_CLICK, m_penRow, point);
}

void CListCtrl::OnKeyDown(UINT key)
{
    // Keys work from the first selected row. With none selected, up and down go to row 0, which
    // Select ignores when the list is empty.
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    switch (key)
    {
    case VK_UP:
        Select(selected < 0 ? 0 : std::max(0, selected - 1));
        break;
    case VK_DOWN:
        Select(selected < 0 ? 0 : std::min(GetItemCount() - 1, selected + 1));
        break;
    case VK_SPACE:
        if ((m_exStyle & LVS_EX_CHECKBOXES) && selected >= 0)
            SetCheck(selected, !GetCheck(selected));
        break;
    case VK_RETURN:
        // Sent even without a selection, with index -1; the activation after it needs a row.
        Notify(NM_RETURN, selected, POINT{0, 0});
        if (m_hWnd && selected >= 0)
            Notify(LVN_ITEMACTIVATE, selected, POINT{0, 0});
        break;
    default:
        break;
    }
}

LRESULT CListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
    {
        // Answering 1 claims the background is done, so the old picture stays on screen while
        // redraw is off.
        if (!m_redraw)
            return 1;
        RECT client = {};
        GetClientRect(&client);
        Fill(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_WINDOW));
        return 1;
    }
    case WM_SETFONT:
        // The font stays the sender's and must outlive its use here; a null one brings back the
        // system font through Font.
        m_font = reinterpret_cast<HFONT>(wParam);
        MeasureRows();
        if (lParam)
            Refresh();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETREDRAW:
        m_redraw = wParam != 0;
        // The flag is already set, so switching on repaints everything once and switching off does
        // nothing.
        Refresh();
        return 0;
    case WM_WINDOWPOSCHANGED:
    {
        // The base handles the move first; the page size, and the width offered to an
        // owner-drawing parent, are then taken again from the client area.
        const LRESULT answer = CWnd::WindowProc(message, wParam, lParam);
        MeasureRows();
        Refresh();
        return answer;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnPenDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Owner-drawn rows are told of the focus in their item state, so they must be drawn again
        // when it changes.
        Refresh();
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case LVM_SCROLL:
        // The distance is in pixels and rounds towards 0 to whole rows: 50 with rows of 20 moves 2
        // down, -10 moves nothing. The sideways part in wParam is not used.
        ScrollTo(m_top + static_cast<int>(lParam) / m_rowHeight);
        return TRUE;
    case LVM_GETITEMCOUNT:
        return GetItemCount();
    case LVM_DELETEALLITEMS:
        return DeleteAllItems();
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
