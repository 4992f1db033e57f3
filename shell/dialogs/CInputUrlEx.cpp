/*
 * Runs the address dialog: lays out an edit, a drawn button and a suggestion list, and passes text
 * between them. A change in the edit arrives as kEditTextChangedMessage and rebuilds the rows from
 * the model; a chosen row goes back into the edit through ApplySuggestion, which rebuilds the rows
 * again. PreTranslateMessage hands keys to the control with the focus, and Up and Down lead from
 * one to the other. The menu, the button and Enter in the edit meet in OnConfirm. OnInitDialog has
 * to attach the controls before the first layout and filling.
 */
#include "shell/dialogs/CInputUrlEx.h"

#include "contracts/BridgeCommand.h"
#include "contracts/ShellCommands.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "shell/dialogs/CCopyList.h"
#include "shell/dialogs/DialogResources.h"
#include "shell/dialogs/EditContextMenu.h"

#include <algorithm>

namespace
{

// CListCtrlEx draws column 1 when its skin background is on, so the addresses go there and column
// 0 stays empty with no width.
constexpr int kUrlColumn = 1;
constexpr int kButtonImage = 41;
constexpr int kBandHeight = 50;
// DrawImageAligned: centred both ways.
constexpr int kCentred = 64;

// Whether the list's column was narrowed for a scroll bar; for the process, as every address dialog shares
// it.
bool s_listNeedsRoom = false;

bool HiRes()
{
    return MUIApp::GetInstance().IsHiRes();
}

// Layout numbers are written for the normal screen and doubled on a high-resolution one: 19
// becomes 38.
int Scaled(int pixels)
{
    return HiRes() ? 2 * pixels : pixels;
}

MSkinNativeControls& Skin()
{
    return MSkin::GetCurrent()->nativeControls;
}

} // namespace

CInputUrlEx::CInputUrlEx(CWnd* parent) : CDialog(kTemplate, parent), m_assistant(this)
{
    // Done on construction, so that the template and the menu bar are known by the time the dialog
    // is created.
    RegisterResources();
}

void CInputUrlEx::RegisterResources()
{
    // CListCtrlEx draws its own rows, which needs LVS_OWNERDRAWFIXED. The button lacks WS_VISIBLE
    // because OnPaint draws its picture, and the empty rectangles are filled in by OnSize.
    const DWORD listStyle = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                            LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER;
    RegisterDialogTemplate(
        DialogTemplate{kTemplate,
                       u"Ввод URL",
                       {},
                       {{kEdit, WC_EDITW, u"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, {}},
                        {kList, WC_LISTVIEWW, u"Список", listStyle, {}},
                        {kButton, WC_BUTTONW, u"OK", 0, {}}}});
    RegisterMenuBarResource(MenuBarResource{kMenuBar,
                                            {u"Меню",
                                             0,
                                             {{u"OK", kConfirm},
                                              {u"Открыть в новом окне", kOpenInNewWindow},
                                              {u"Копировать", DialogCommand::kCopy},
                                              {u"Вставить", DialogCommand::kPasteFromList},
                                              {u"Очистить", kClear}}},
                                            {u"Назад", kBack, {}}});
}

int CInputUrlEx::BandHeight() const
{
    return Scaled(kBandHeight);
}

BOOL CInputUrlEx::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The column is inserted below at full width, so the shared flag must start out as "not
    // narrowed"; a value left by an earlier dialog would make AdjustColumn skip the first
    // narrowing.
    s_listNeedsRoom = false;
    m_edit.SubclassDlgItem(kEdit, this);
    m_list.SubclassDlgItem(kList, this);
    m_button.SubclassDlgItem(kButton, this);
    m_assistant.CreateMenuBar(kMenuBar);
    // OnPaint draws a frame around the edit in the skin's pens, in place of the control's own
    // border.
    m_edit.RemoveBorder();
    LOGFONTW font = {};
    font.lfHeight = Scaled(16);
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfPitchAndFamily = 0x20;
    // Three units: the two characters of the face name and the terminating zero.
    std::copy_n(u"宋体", 3, font.lfFaceName);
    m_editFont.CreateFontIndirect(&font);
    m_edit.SetFont(&m_editFont);
    m_list.SetDeselectOnTap(true);
    m_list.SetSkinBackground(true);
    m_list.SetTextColor(Skin().listText);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, u"", LVCFMT_LEFT, 0);
    m_list.InsertColumn(kUrlColumn, u"", LVCFMT_LEFT, GetSystemMetrics(SM_CXSCREEN));
    m_list.CreateScrollBar();
    // WM_SIZE is ignored until the list is attached, so the first layout is made here by hand. It
    // comes after the columns and the scroll bar exist, since OnSize adjusts both.
    RECT client;
    GetClientRect(&client);
    OnSize(client.right - client.left, client.bottom - client.top);
    m_model.Load();
    // An empty text asks the model for its suggestions before anything is typed; Load has to come
    // first.
    RefreshList(CString());
    m_buttonImage = CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kButtonImage), 100);
    m_edit.SetFocus();
    // FALSE tells the dialog manager that the focus was already set, so it does not move it to the
    // first control.
    return FALSE;
}

// Places everything from the client size. On a normal screen 240 wide the edit starts at 7 and is
// 192 wide, the button starts at 204, and its drawn rectangle runs from 206 to 234 across and 18
// to 38 down. The list takes what is left under the 50-pixel band, with a height of at least 0.
void CInputUrlEx::OnSize(int width, int height)
{
    if (!m_list.GetSafeHwnd())
        return;
    m_edit.SetWindowPos(nullptr, width * 3 / 100, Scaled(19), width * 80 / 100, Scaled(18), SWP_NOZORDER);
    const int buttonLeft = width * 85 / 100;
    m_button.SetWindowPos(nullptr, buttonLeft, Scaled(18), Scaled(32), Scaled(20), SWP_NOZORDER);
    m_buttonRect = RECT{buttonLeft + 2, Scaled(18), buttonLeft + Scaled(32) - 2, Scaled(38)};
    m_list.SetWindowPos(nullptr, 0, BandHeight(), width, std::max(0, height - BandHeight()), SWP_NOZORDER);
    AdjustColumn();
    m_list.PlaceScrollBar();
}

// Sets the column only when the rows start or stop overflowing the list, with s_listNeedsRoom
// remembering the last state. When they start to overflow on a normal screen, a list 240 wide gets
// a column of 232, and one 176 wide gets 166, as widths under 180 give up two more pixels.
void CInputUrlEx::AdjustColumn()
{
    RECT client;
    m_list.GetClientRect(&client);
    const int width = client.right - client.left;
    const bool fits = m_list.GetItemCount() * m_list.GetRowHeight() <= client.bottom - client.top;
    if (fits && s_listNeedsRoom)
    {
        s_listNeedsRoom = false;
        m_list.SetColumnWidth(kUrlColumn, width);
    }
    else if (!fits && !s_listNeedsRoom)
    {
        s_listNeedsRoom = true;
        m_list.SetColumnWidth(kUrlColumn, width - Scaled(8) - (width < 180 ? 2 : 0));
    }
}

CString CInputUrlEx::EditText() const
{
    CString text;
    m_edit.GetWindowText(text);
    return text;
}

// Text over the limit is cut back to its first kMaxTextLength characters with the caret at the
// end, and the list is left alone for that change. Otherwise the rows follow the text, and the
// column is adjusted after them because it depends on their number.
void CInputUrlEx::OnTextChanged()
{
    CString text = EditText();
    if (text.GetLength() > MInputUrlModel::kMaxTextLength)
    {
        m_edit.SetWindowText(text.Left(MInputUrlModel::kMaxTextLength));
        FocusEditAtEnd();
        return;
    }
    RefreshList(text);
    AdjustColumn();
}

void CInputUrlEx::RefreshList(const CString& text)
{
    std::vector<CString> shown;
    m_model.BuildSuggestions(text, shown);
    // Redrawing is held back while the rows are replaced, so the list does not flicker through the
    // half-filled states.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (const CString& entry : shown)
    {
        // Each entry goes in at the top, so the rows end up in reverse: the model's last
        // suggestion is row 0.
        m_list.InsertItem(0, u"");
        m_list.SetItemText(0, kUrlColumn, entry);
    }
    m_list.SetRedraw(TRUE);
    m_list.PlaceScrollBar();
}

// The row's text must be read before FocusEditAtEnd clears the selection and OnTextChanged
// replaces the rows. Without a selected row nothing happens.
void CInputUrlEx::ApplySuggestion()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    m_edit.SetWindowText(MInputUrlModel::ApplySuggestion(EditText(), m_list.GetItemText(row, kUrlColumn)));
    FocusEditAtEnd();
    // setting the text is not reported as a change, yet the list follows it
    OnTextChanged();
}

void CInputUrlEx::FocusEditAtEnd()
{
    // Index -1 addresses all rows, so no row stays selected once the typing goes on in the edit.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_edit.SetFocus();
    const int end = EditText().GetLength();
    m_edit.SetSel(end, end);
}

void CInputUrlEx::SelectRow(int row)
{
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
    // EnsureVisible may have scrolled the list, so the thumb is placed again.
    m_list.PlaceScrollBar();
}

// A text that the model refuses leaves the dialog open. An accepted one is stored before the
// dialog ends, since the caller reads it with GetText afterwards.
void CInputUrlEx::OnConfirm()
{
    CString text = EditText();
    if (!MInputUrlModel::Confirm(text))
        return;
    m_text = text;
    EndDialog(IDOK);
}

// Passes the same check as OnConfirm but ends with IDCANCEL and leaves m_text alone, so the caller
// does not take the address for its own window as well.
void CInputUrlEx::OnOpenInNewWindow()
{
    CString text = EditText();
    if (!MInputUrlModel::Confirm(text))
        return;
    // NOTE: the new window gets the address as the window listener would run it, guessed unless "ext:"
    const CString command = MInputUrlModel::CommandTextFor(text);
    SendToView<ShellCommand::kOpenInNewWindow>(command.GetString());
    EndDialog(IDCANCEL);
}

// With the focus in the edit this takes the selected part, or the whole text when nothing is
// selected. With the focus on another window that has a CWnd attached, it takes that window's
// text.
void CInputUrlEx::OnCopy()
{
    const HWND focus = GetFocus();
    CString text;
    if (focus == m_edit.GetSafeHwnd())
    {
        text = SelectedEditText(m_edit);
        if (text.IsEmpty())
            text = EditText();
    }
    else if (CWnd* focused = CWnd::FromHandlePermanent(focus))
        focused->GetWindowText(text);
    CopyToClipboardLists(text);
}

// The context menu's copy: unlike OnCopy it does not fall back to the whole text.
void CInputUrlEx::CopySelection()
{
    CopyToClipboardLists(SelectedEditText(m_edit));
}

void CInputUrlEx::OnPasteFromList()
{
    CString picked;
    // The picked text replaces the edit's selection, or goes in at the caret when there is none; a
    // cancelled pick changes nothing.
    if (CCopyList::Pick(this, picked))
        m_edit.ReplaceSel(picked);
}

void CInputUrlEx::OnClearHistory()
{
    // The rows are removed only when the model reports that it cleared the addresses, so the list
    // and the model stay in step.
    if (m_model.ClearTypedUrls())
        m_list.DeleteAllItems();
}

BOOL CInputUrlEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case IDOK:
    case kConfirm:
    case kButton:
        OnConfirm();
        return TRUE;
    case kOpenInNewWindow:
        OnOpenInNewWindow();
        return TRUE;
    case kBack:
        OnCancel();
        return TRUE;
    case DialogCommand::kCopy:
        OnCopy();
        return TRUE;
    case DialogCommand::kPasteFromList:
        OnPasteFromList();
        return TRUE;
    case DialogCommand::kEditCopy:
        CopySelection();
        return TRUE;
    case DialogCommand::kEditPaste:
        m_edit.SendMessage(WM_PASTE);
        return TRUE;
    case DialogCommand::kEditCut:
        m_edit.SendMessage(WM_CUT);
        return TRUE;
    case kClear:
        OnClearHistory();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CInputUrlEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (LOWORD(wParam) != kList || !header || header->code != NM_DBLCLK)
        return CDialog::OnNotify(wParam, lParam, result);
    ApplySuggestion();
    *result = 0;
    return TRUE;
}

// Enter puts the row into the edit without confirming it. Left lists the suggestions for the
// current text, Right those for an empty one. Up from the first row and Down from the last lead
// back to the edit. With no selection the row is -1, so Down picks row 0 of a filled list, while
// in an empty one -1 >= -1 goes to the edit.
BOOL CInputUrlEx::OnListKey(UINT key)
{
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    switch (key)
    {
    case VK_RETURN:
        ApplySuggestion();
        return TRUE;
    case VK_LEFT:
        RefreshList(EditText());
        return TRUE;
    case VK_RIGHT:
        RefreshList(CString());
        return TRUE;
    case VK_UP:
        if (selected <= 0)
            FocusEditAtEnd();
        else
            SelectRow(selected - 1);
        return TRUE;
    case VK_DOWN:
        if (selected >= m_list.GetItemCount() - 1)
            FocusEditAtEnd();
        else
            SelectRow(selected + 1);
        return TRUE;
    default:
        return FALSE;
    }
}

// Left at the start jumps to the end and Right at the end jumps to the start; elsewhere FALSE lets
// the edit move its own caret. Up enters the list at its last row and Down at its first, so edit
// and rows form a ring. With an empty list both keys are swallowed.
BOOL CInputUrlEx::OnEditKey(UINT key)
{
    int start = 0;
    int end = 0;
    m_edit.GetSel(start, end);
    const int length = EditText().GetLength();
    switch (key)
    {
    case VK_RETURN:
        OnConfirm();
        return TRUE;
    case VK_LEFT:
        if (end != 0)
            return FALSE;
        m_edit.SetSel(length, length);
        return TRUE;
    case VK_RIGHT:
        if (end != length)
            return FALSE;
        m_edit.SetSel(0, 0);
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        if (m_list.GetItemCount() == 0)
            return TRUE;
        m_list.SetFocus();
        SelectRow(key == VK_UP ? m_list.GetItemCount() - 1 : 0);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CInputUrlEx::PreTranslateMessage(MSG* message)
{
    // The tap-and-hold filter sees each message first, and what it swallows reaches neither the
    // key handlers nor the controls.
    if (m_holds.Swallows(*message))
        return TRUE;
    if (message->message == WM_KEYDOWN)
    {
        const HWND focus = GetFocus();
        const UINT key = static_cast<UINT>(message->wParam);
        // Taken before the base class sees the key, so that Enter in the list fills the edit
        // instead of counting as the dialog's OK.
        if (focus == m_list.GetSafeHwnd() && OnListKey(key))
            return TRUE;
        if (focus == m_edit.GetSafeHwnd() && OnEditKey(key))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

// The button's own window is hidden, so the dialog gets the pen messages and tests them against
// m_buttonRect. Pen down only shows the pressed look; the confirming happens on release over the
// rectangle, and a release elsewhere just restores the look.
void CInputUrlEx::OnPen(UINT message, POINT point)
{
    const bool onButton = PtInRect(&m_buttonRect, point) != FALSE;
    if (message == WM_LBUTTONDOWN)
    {
        m_pressed = onButton;
        Invalidate(FALSE);
        return;
    }
    m_pressed = false;
    Invalidate(FALSE);
    if (onButton)
        OnConfirm();
}

void CInputUrlEx::OnPaint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(&client);
    const RECT band = {client.left, client.top, client.right, client.top + BandHeight()};
    MDrawContext context;
    context.Attach(dc, band);
    MSkinNativeControls& skin = Skin();
    context.FillRect(band, &skin.band);
    RECT edit;
    m_edit.GetWindowRect(&edit);
    // Turns the edit's two corners from screen into client coordinates, as the frame is drawn on
    // the dialog around the edit.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
    // a 3-D frame: two pixels out at the left and top, one at the right and bottom
    context.SelectPen(skin.pens[0].get());
    context.DrawLine(edit.left - 2, edit.top - 2, edit.right + 1, edit.top - 2);
    context.DrawLine(edit.left - 2, edit.top - 2, edit.left - 2, edit.bottom + 1);
    context.SelectPen(skin.pens[1].get());
    context.DrawLine(edit.left - 1, edit.top - 1, edit.right, edit.top - 1);
    context.DrawLine(edit.left - 1, edit.top - 1, edit.left - 1, edit.bottom);
    context.SelectPen(skin.pens[2].get());
    context.DrawLine(edit.right, edit.top - 1, edit.right, edit.bottom + 1);
    context.SelectPen(skin.pens[3].get());
    context.DrawLine(edit.left - 2, edit.bottom, edit.right + 1, edit.bottom);
    // Pens 4 to 6 draw one line at the band's top and two at its bottom edge; in a band from 0 to
    // 50 these are at 0, 48 and 49.
    const int lines[3] = {band.top, band.bottom - 2, band.bottom - 1};
    for (int index = 0; index < 3; ++index)
    {
        context.SelectPen(skin.pens[4 + index].get());
        context.DrawLine(band.left, lines[index], band.right, lines[index]);
    }
    if (m_pressed)
        context.FillRect(m_buttonRect, &skin.pressed);
    if (m_buttonImage)
        context.DrawImageAligned(m_buttonImage.get(), m_buttonRect, kCentred);
    const HGDIOBJ oldFont = SelectObject(dc, m_editFont);
    context.SetTextColor(skin.caption.GetColor());
    context.DrawText(u"Введите адрес", RECT{band.left + 10, band.top, band.right, edit.top - 2},
                     DT_LEFT | DT_VCENTER);
    // The old font goes back before EndPaint, so that m_editFont is not left selected in the
    // device context.
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
    m_button.ShowWindow(SW_HIDE);
}

LRESULT CInputUrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    // Nothing is erased here: OnPaint fills the band and the list covers the rest, so erasing
    // would only add flicker.
    case WM_ERASEBKGND:
        return 0;
    case kEditTextChangedMessage:
        OnTextChanged();
        return 0;
    case WM_CONTEXTMENU:
        TrackEditContextMenu(this, m_edit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CTLCOLOREDIT:
        ::SetTextColor(reinterpret_cast<HDC>(wParam), Skin().listText);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        OnPen(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
