/*
 * Shows the model's rows in an owner-drawn list and turns taps, keys and menu commands into
 * changes of the model. Handlers that change it get a row number back and give it to ShowRow,
 * which rebuilds the whole list around that row. A tap or OK goes to OnPick, which stores the
 * row's text and then either ends the dialog or opens the editor, as m_manageMode says. The editor
 * can in turn open a second instance in pick mode.
 */
#include "shell/dialogs/CCopyList.h"

#include "platform/gdi/Rects.h"
#include "platform/mfc/CMenu.h"
#include "platform/window/MenuBar.h"
#include "render/gfx/MUIApp.h"
#include "shell/dialogs/ClipboardText.h"
#include "shell/dialogs/MInputBox.h"

#include <algorithm>

// The template must be registered before the window is created, so the constructor does it, again
// for each instance.
CCopyList::CCopyList(CWnd* parent, bool manageMode)
    : CDialog(kTemplate, parent), m_assistant(this), m_manageMode(manageMode)
{
    RegisterResources();
}

// The picked text is written only after IDOK; a cancelled dialog leaves the caller's string as it
// was.
bool CCopyList::Pick(CWnd* parent, CString& picked)
{
    CCopyList dialog(parent, false);
    if (dialog.DoModal() != IDOK)
        return false;
    picked = dialog.GetResult();
    return true;
}

void CCopyList::RegisterResources()
{
    RegisterDialogTemplate(DialogTemplate{kTemplate,
                                          u"Буфер обмена",
                                          {},
                                          {{kList,
                                            WC_LISTVIEWW,
                                            u"",
                                            WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                                LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER,
                                            {}}}});
    RegisterMenuBarResource(MenuBarResource{kMenuBar,
                                            {u"Меню",
                                             0,
                                             {{u"Правка", kEdit},
                                              {u"Удалить", kDelete},
                                              {u"Удалить все", kDeleteAll},
                                              {u"Новая запись", kNewEntry},
                                              {u"Отметить", kMark},
                                              {u"Снять отметку", kUnmark},
                                              {u"Копировать в буфер", kCopyToSystem}}},
                                            {u"Назад", kBack, {}}});
}

BOOL CCopyList::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call has created the list by now, and attaching it must come before the m_list
    // calls below.
    m_list.SubclassDlgItem(kList, this);
    m_assistant.CreateMenuBar(kMenuBar);
    m_assistant.FillClient(kList, 0);
    m_list.SetNumbered(true);
    m_list.SetLinesPerRow(2);
    RECT window;
    GetWindowRect(&window);
    // The single column is narrower than the window by this margin: a window 480 wide in high
    // resolution gets a column of 450.
    const int margin = MUIApp::GetInstance().IsHiRes() ? 30 : 15;
    m_list.InsertColumn(0, u"", LVCFMT_LEFT, window.right - window.left - margin);
    m_list.CreateScrollBar();
    // FillList reads its rows from the model, so loading comes first.
    m_model.Load();
    FillList();
    // FALSE keeps the focus that FillList gave to the list.
    return FALSE;
}

void CCopyList::FillList()
{
    // Drawing is off while the rows are rebuilt, which avoids flicker and a repaint per row.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    // The last argument is 1 for a marked row and 0 for another.
    for (int row = 0; row < m_model.GetRowCount(); ++row)
        m_list.InsertItem(row, m_model.GetRowText(row), m_model.IsMarkedRow(row) ? 1 : 0);
    // After a deletion the remembered row may lie past the end, so row 0 takes its place. On an
    // empty list row 0 fails the next test too, and nothing is selected.
    const int selected = m_model.IsRow(m_currentRow) ? m_currentRow : 0;
    if (m_model.IsRow(selected))
        m_list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetRedraw(TRUE);
    m_list.PlaceScrollBar();
    m_list.SetFocus();
}

void CCopyList::ShowRow(int row)
{
    if (row < 0)
        return;
    // Set before FillList, which selects the row named here.
    m_currentRow = row;
    FillList();
    // Rebuilding loses the scroll position, so the row is brought fully into view and the scroll
    // bar is then placed to match.
    m_list.EnsureVisible(row, FALSE);
    m_list.PlaceScrollBar();
}

// Gives -1 when no row is selected, so callers test the result with IsRow or leave that to the
// model.
int CCopyList::SelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

bool CCopyList::EditText(CString& text)
{
    // The input box writes through the pointer to text. Its picker opens another copy of this
    // dialog in pick mode, on top of this one.
    MInputBox input(&text, nullptr, false, this);
    input.SetClipboardListPicker([this](CString& picked) { return Pick(this, picked); });
    return input.DoModal() == IDOK;
}

void CCopyList::OnPick()
{
    const int row = SelectedRow();
    if (m_model.IsRow(row))
        m_result = m_model.GetRowText(row);
    // In manage mode the dialog stays open and the row goes to the editor.
    if (m_manageMode)
        OnEdit();
    else
        EndDialog(IDOK);
}

void CCopyList::OnEdit()
{
    const int row = SelectedRow();
    if (!m_model.IsRow(row))
        return;
    m_currentRow = row;
    // A copy is edited, so cancelling leaves the model's row unchanged.
    CString text = m_model.GetRowText(row);
    if (EditText(text))
        ShowRow(m_model.Edit(row, text));
    m_list.SetFocus();
}

void CCopyList::OnDelete()
{
    const int count = m_model.GetRowCount();
    // An unchanged row count means nothing was deleted, and the list is left alone. A result of -1
    // is raised to 0, since ShowRow ignores negative rows and would leave the deleted row on
    // screen.
    const int next = m_model.Delete(SelectedRow());
    if (m_model.GetRowCount() != count)
        ShowRow(std::max(next, 0));
}

void CCopyList::OnDeleteAll()
{
    if (m_model.DeleteAll())
        ShowRow(0);
}

void CCopyList::OnNewEntry()
{
    // Asked before the input box opens, so a refusal comes before the user has typed anything.
    if (!m_model.CheckRoomToMark())
        return;
    m_currentRow = m_model.GetRowCount();
    CString text;
    if (EditText(text))
        ShowRow(m_model.AddMarked(text));
}

void CCopyList::OnCopyToSystem()
{
    const int row = SelectedRow();
    if (m_model.IsRow(row))
        SetClipboardText(m_model.GetRowText(row), m_hWnd);
}

void CCopyList::OnContextMenu(POINT point)
{
    RECT list;
    m_list.GetWindowRect(&list);
    CMenu menu;
    // Both the rectangle and the point are in screen coordinates here.
    if (!PtInRect(&list, point) || !menu.CreatePopupMenu())
        return;
    // The hit test needs client coordinates while the menu below opens at the screen point, hence
    // the copy.
    POINT client = point;
    ::ScreenToClient(m_list.GetSafeHwnd(), &client);
    const int row = m_list.HitTest(client);
    // The menu commands act on the selected row, so the row under the point is selected first. A
    // point below the last row keeps the earlier selection.
    if (m_model.IsRow(row))
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    menu.AppendMenu(MF_STRING, kEdit, u"Правка");
    menu.AppendMenu(MF_STRING, kDelete, u"Удалить");
    menu.AppendMenu(MF_STRING, kMark, u"Отметить");
    menu.AppendMenu(MF_STRING, kUnmark, u"Снять отметку");
    menu.AppendMenu(MF_STRING, kCopyToSystem, u"Копировать в буфер");
    // The choice comes back to this window as WM_COMMAND with the same ids as the menu bar's, so
    // OnCommand serves both.
    menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
}

// Replaces the base's closing of the dialog: in manage mode OK edits the row and the dialog stays.
void CCopyList::OnOK()
{
    OnPick();
}

BOOL CCopyList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case kPick:
        OnPick();
        return TRUE;
    case kEdit:
        OnEdit();
        return TRUE;
    case kDelete:
        OnDelete();
        return TRUE;
    case kDeleteAll:
        OnDeleteAll();
        return TRUE;
    case kNewEntry:
        OnNewEntry();
        return TRUE;
    case kMark:
        // The model answers with the row to show, and a negative one makes ShowRow do nothing.
        ShowRow(m_model.Mark(SelectedRow()));
        return TRUE;
    case kUnmark:
        ShowRow(m_model.Unmark(SelectedRow()));
        return TRUE;
    case kCopyToSystem:
        OnCopyToSystem();
        return TRUE;
    case kBack:
        OnCancel();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CCopyList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A single or double tap on the list counts as a pick; other notifications go to the base
    // class.
    if (LOWORD(wParam) != kList || !header || (header->code != NM_CLICK && header->code != NM_DBLCLK))
        return CDialog::OnNotify(wParam, lParam, result);
    OnPick();
    *result = 0;
    return TRUE;
}

BOOL CCopyList::PreTranslateMessage(MSG* message)
{
    // The filter looks first, and a message it swallows is never dispatched to the list or the
    // dialog.
    return m_holds.Swallows(*message) || CDialog::PreTranslateMessage(message);
}

LRESULT CCopyList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SIZE can arrive before the list is attached, so its handle is tested. The message still
    // goes on to the base class.
    if (message == WM_SIZE && m_list.GetSafeHwnd())
    {
        m_assistant.FillClient(kList, 0);
        m_list.PlaceScrollBar();
    }
    if (message == WM_CONTEXTMENU)
    {
        OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
