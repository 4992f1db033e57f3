/*
 * Draws and measures the dialogs' list rows and keeps a scroll bar beside the list. Windows sends
 * the measure and draw requests to the parent; they come back here through OnChildNotify and end
 * in MeasureItem and DrawItem. Numbered rows add a number, an icon and two-line fitting, which
 * depend on the width of column 0. The font from Font() serves for measuring and drawing alike, so
 * row heights, line breaks and drawn text agree. The scroll bar must be created before
 * PlaceScrollBar has an effect.
 */
#include "shell/dialogs/CListCtrlEx.h"

#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

#include <cstdlib>

namespace
{

constexpr int kRowIconSlots[2] = {42, 43};
// Row texts are read into a buffer of this length plus the terminating zero; anything longer is
// cut at 255 characters.
constexpr int kMaxRowText = 255;
constexpr const char16_t* kCutMark = u"\uFF0E\uFF0E\uFF0E";

bool HiRes()
{
    return MUIApp::GetInstance().IsHiRes();
}

int Scaled(int pixels)
{
    return HiRes() ? 2 * pixels : pixels;
}

// Measures in whatever font is selected in the device context, so the caller must select the
// list's font first.
int TextWidth(HDC dc, const std::u16string& text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// DrawText takes a single ampersand as the mark of an underlined letter. Doubled, it is drawn as
// itself: "A&B" is passed as "A&&B" and appears as "A&B".
CString DoubledAmpersands(const CString& text)
{
    CString doubled;
    for (int index = 0; index < text.GetLength(); ++index)
    {
        if (text[index] == u'&')
            doubled += u'&';
        doubled += text[index];
    }
    return doubled;
}

} // namespace

CListCtrlEx::CListCtrlEx() : m_textColour(GetSysColor(COLOR_WINDOWTEXT)) {}

// WM_GETFONT answers null when the control uses the system font, so the stock font stands in for
// it.
HFONT CListCtrlEx::Font()
{
    const auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void CListCtrlEx::CreateScrollBar()
{
    // A null font puts the list back to the system font, which Font() then answers.
    SendMessage(WM_SETFONT, 0, 0);
    m_scrollBar.Create(u"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{0, 0, 10, 10}, GetParent(),
                       CVScrollBar::kControlId);
    m_scrollBar.SetList(this);
    PlaceScrollBar();
}

void CListCtrlEx::PlaceScrollBar()
{
    if (!m_scrollBar.GetSafeHwnd())
        return;
    RECT rect = {};
    GetWindowRect(&rect);
    // The bar is a sibling of the list, not its child, so its place is given in the parent's
    // client coordinates.
    MapWindowPoints(nullptr, GetParent(), reinterpret_cast<POINT*>(&rect), 2);
    const int width = m_scrollBar.GetBarWidth();
    ::MoveWindow(m_scrollBar, rect.right - width, rect.top, width, rect.bottom - rect.top, TRUE);
    m_scrollBar.UpdateThumb();
}

// With a client width of 240 on a normal screen, overflowing rows give a column of 225, fitting
// ones 240. DrawItem calls this for each numbered row, so the width is set only when it differs;
// setting it every time would keep causing repaints.
void CListCtrlEx::FitColumn()
{
    RECT client = {};
    GetClientRect(&client);
    const bool overflowing = GetItemCount() * GetRowHeight() > client.bottom;
    const int width = overflowing ? client.right - Scaled(15) : client.right;
    if (GetColumnWidth(0) != width)
        SetColumnWidth(0, width);
}

// With column 0 at 240 on a normal screen, the limit is 195 and the cut comes at 370. The width is
// that of the whole text so far as one line, without the inserted break, which is why the cut is
// measured against nearly twice the limit. The character that passes the cut is replaced by the
// mark and the rest is dropped.
CString CListCtrlEx::FitTwoLines(const CString& text)
{
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = SelectObject(dc, Font());
    const int limit = GetColumnWidth(0) - Scaled(45);
    const int cutAt = 2 * limit - Scaled(20);
    std::u16string plain;
    std::u16string fitted;
    bool broken = false;
    for (const char16_t unit : text.View())
    {
        if (unit == u'\r' || unit == u'\n')
            continue;
        plain += unit;
        const int width = TextWidth(dc, plain);
        if (width > cutAt)
        {
            fitted += kCutMark;
            break;
        }
        if (width > limit && !broken)
        {
            fitted += u"\r\n";
            broken = true;
        }
        fitted += unit;
    }
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    return CString(std::move(fitted));
}

// Icons are made on first use and stay owned by the list; callers must not delete them. Any image
// number other than 1 gets the first icon. A failed creation answers null and is tried again at
// the next call.
IImageObject* CListCtrlEx::RowIcon(int image)
{
    std::unique_ptr<IImageObject>& icon = m_icons[image == 1 ? 1 : 0];
    if (!icon)
        icon = CreateImageFromEntry(
            MSkinImageTable::GetInstance().GetEntry(kRowIconSlots[image == 1 ? 1 : 0]), 100);
    return icon.get();
}

void CListCtrlEx::MeasureItem(MEASUREITEMSTRUCT& measure)
{
    LOGFONTW font = {};
    GetObjectW(Font(), sizeof(font), &font);
    const int lines = m_linesPerRow < 1 ? 1 : m_linesPerRow;
    // The font height may be negative, meaning character height, so its absolute value counts. A
    // height of -13 with two lines gives (13 + 3) * 2 = 32 pixels on a normal screen.
    measure.itemHeight = static_cast<UINT>((std::abs(font.lfHeight) + (HiRes() ? 5 : 3)) * lines);
}

// Splits the area into two boxes of 7/16 of its width, with a gap of a fifth of a box. An area 56
// wide gives boxes of 24: the number is right-aligned in 0 to 24, and the icon is centred in 28 to
// 52.
void CListCtrlEx::DrawNumberAndIcon(HDC dc, int index, const RECT& numberArea)
{
    const int box = (numberArea.right - numberArea.left) * 7 / 16;
    CString number;
    number.Format(u"%3d.", index + 1);
    RECT numberRect = {numberArea.left, numberArea.top, numberArea.left + box, numberArea.bottom};
    DrawTextW(dc, number, number.GetLength(), &numberRect,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    IImageObject* icon = RowIcon(GetItemImage(index));
    if (!icon)
        return;
    SIZE size = {};
    icon->GetSize(size);
    const int left = numberRect.right + box / 5;
    MDrawContext context;
    context.Attach(dc, numberArea);
    context.DrawImage(icon, left + (box - size.cx) / 2,
                      numberArea.top + (numberArea.bottom - numberArea.top - size.cy) / 2);
}

void CListCtrlEx::DrawItem(const DRAWITEMSTRUCT& draw)
{
    const int index = static_cast<int>(draw.itemID);
    WCHAR buffer[kMaxRowText + 1];
    GetItemText(index, m_skinBackground ? 1 : 0, buffer, kMaxRowText + 1);
    CString text(buffer);
    const HDC dc = draw.hDC;
    const RECT& row = draw.rcItem;
    // The number area is 1.4 times as wide as the row is high. For a row 40 high starting at 0 it
    // is 56 wide, and the text of a numbered row starts at 61.
    RECT numberArea = {row.left, row.top, row.left + (row.bottom - row.top) * 14 / 10,
                       row.bottom + (HiRes() ? 2 : 0)};
    RECT textArea = row;
    if (m_numbered)
        textArea.left = numberArea.right * 11 / 10;
    MDrawContext context;
    context.Attach(dc, row);
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    if (selected)
    {
        const HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &row, brush);
        DeleteObject(brush);
    }
    else if (m_skinBackground)
        context.FillRect(row, &MSkin::GetCurrent()->nativeControls.list);
    else
    {
        const HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FillRect(dc, &row, brush);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_textColour);
    const HGDIOBJ oldFont = SelectObject(dc, Font());
    if (m_numbered)
    {
        context.SelectPen(MSkin::GetCurrent()->nativeControls.scrollPen.get());
        context.DrawLine(row.left, row.bottom - 1, row.right, row.bottom - 1);
        DrawNumberAndIcon(dc, index, numberArea);
        text = FitTwoLines(text);
        FitColumn();
    }
    // Ampersands are doubled only after the fitting, so that the added ones do not count in the
    // measured width.
    const CString shown = DoubledAmpersands(text);
    DrawTextW(dc, shown, shown.GetLength(), &textArea, DT_LEFT | DT_TOP);
    SelectObject(dc, oldFont);
}

BOOL CListCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_MEASUREITEM)
    {
        MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_DRAWITEM)
    {
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CListCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ERASEBKGND:
        if (!m_skinBackground)
            break;
        {
            RECT client = {};
            GetClientRect(&client);
            MDrawContext context;
            context.Attach(reinterpret_cast<HDC>(wParam), client);
            context.FillRect(client, &MSkin::GetCurrent()->nativeControls.list);
        }
        // Non-zero reports the background as erased, so Windows does not erase it again.
        return 1;
    case WM_KEYDOWN:
    {
        // The list handles the key first; only then has it scrolled, and the thumb can show the
        // new position.
        const LRESULT answer = CListCtrl::WindowProc(message, wParam, lParam);
        if (m_deselectOnTap)
            m_scrollBar.UpdateThumb();
        return answer;
    }
    case WM_LBUTTONDOWN:
        // Cleared before the list handles the tap, so a tap beside the rows leaves nothing
        // selected. With no selection the index is -1, which addresses all rows and changes
        // nothing.
        if (m_deselectOnTap)
            SetItemState(GetNextItem(-1, LVNI_SELECTED), 0, LVIS_SELECTED);
        break;
    default:
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
