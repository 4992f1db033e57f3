/*
 * Runs one file dialog for choosing and for saving, with MFileChooserModel holding the folder, the
 * rows and the rule for accepting a choice. OnInitDialog starts the model, lays out the controls
 * and fills the list. An activated row and the OK command both lead to OnOK, which gives the
 * selected row, the focused part and the typed name to Accept. When Accept refuses but has changed
 * the folder, the rows are shown anew. The name box and its label are visible in save mode only.
 */
#include "shell/dialogs/CGetFileNameDlgX.h"

#include "platform/window/MenuBar.h"
#include "shell/dialogs/DialogResources.h"
#include "shell/dialogs/EditContextMenu.h"

namespace
{

constexpr int kNameColumn = 0;
constexpr int kPathColumn = 1;
constexpr int kSizeColumn = 2;

} // namespace

CGetFileNameDlgX::CGetFileNameDlgX(CWnd* parent, MFileChooserModel::Mode mode, const CString& path,
                                   int sizeWarning)
    : CDialog(kTemplate, parent), m_mode(mode), m_model(mode, path, sizeWarning)
{
    // DoModal creates the window from this template, so it has to be registered by then.
    RegisterResources();
}

void CGetFileNameDlgX::RegisterResources()
{
    RegisterDialogTemplate(
        DialogTemplate{kTemplate,
                       u"Выбор файла",
                       {},
                       {{kList,
                         WC_LISTVIEWW,
                         u"",
                         WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                         {}},
                        {kNameEdit, WC_EDITW, u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {}},
                        {kLabel, WC_STATICW, u"保存为", WS_VISIBLE, {}}}});
    RegisterDialogResources();
}

BOOL CGetFileNameDlgX::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kList, this);
    m_nameEdit.SubclassDlgItem(kNameEdit, this);
    m_label.SubclassDlgItem(kLabel, this);
    SHMENUBARINFO info = {
        sizeof(SHMENUBARINFO), m_hWnd, 0, DialogResource::kOkEndMenuBar, nullptr, 0, 0, nullptr, 0};
    SHCreateMenuBar(&info);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(kNameColumn, u"Файл");
    // Zero width keeps the path with its row without showing it.
    m_list.InsertColumn(kPathColumn, u"", LVCFMT_LEFT, 0);
    m_list.InsertColumn(kSizeColumn, u"Размер", LVCFMT_RIGHT);
    // Start comes before ShowRows, which reads the model's rows; the name it returns is used only
    // in save mode.
    const CString name = m_model.Start();
    if (IsSaveMode())
        m_nameEdit.SetWindowText(name);
    else
    {
        // The box is hidden but still exists, so OnOK can read its text in both modes.
        m_nameEdit.ShowWindow(SW_HIDE);
        m_label.ShowWindow(SW_HIDE);
    }
    RECT client;
    GetClientRect(&client);
    // Called by hand because OnSize ignores a WM_SIZE that arrives before the list is attached.
    OnSize(client.right - client.left, client.bottom - client.top);
    ShowRows();
    if (IsSaveMode())
        m_nameEdit.SetFocus();
    else
        m_list.SetFocus();
    // FALSE keeps the focus set just above.
    return FALSE;
}

void CGetFileNameDlgX::OnSize(int width, int height)
{
    if (!m_list.GetSafeHwnd())
        return;
    // Multiplied before dividing, since 30 / 48 alone is 0 in whole numbers. A width of 240 gives
    // 150 for the name and 70 for the size, leaving 20 free.
    m_list.SetColumnWidth(kNameColumn, width * 30 / 48);
    m_list.SetColumnWidth(kPathColumn, 0);
    m_list.SetColumnWidth(kSizeColumn, width * 14 / 48);
    if (!IsSaveMode())
    {
        // Starting at -1 and adding 2 to both sizes pushes the list's border just outside the
        // client area.
        m_list.SetWindowPos(nullptr, -1, -1, width + 2, height + 2, SWP_NOZORDER);
        return;
    }
    RECT label;
    m_label.GetWindowRect(&label);
    // Falls back to 16 while the label has no height of its own.
    const int labelHeight = label.bottom - label.top > 0 ? label.bottom - label.top : 16;
    m_label.SetWindowPos(nullptr, 1, 3, 60, labelHeight, SWP_NOZORDER);
    m_nameEdit.SetWindowPos(nullptr, 60, 2, width - 70, labelHeight + 6, SWP_NOZORDER);
    // With a label height of 16 the name box spans 2 to 24 and the list starts at 25. In a client
    // height of 320 the list is 296 high and ends at 321, one past the edge, which hides its lower
    // border.
    m_list.SetWindowPos(nullptr, -1, labelHeight + 9, width + 2, height - labelHeight - 8, SWP_NOZORDER);
}

void CGetFileNameDlgX::ShowRows()
{
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (const MFileChooserModel::Row& row : m_model.GetRows())
    {
        const int index = m_list.InsertItem(m_list.GetItemCount(), row.name, row.image);
        m_list.SetItemText(index, kPathColumn, row.path);
        m_list.SetItemText(index, kSizeColumn, row.sizeText);
    }
    m_list.SetRedraw(TRUE);
}

MFileChooserModel::Focus CGetFileNameDlgX::FocusedPart() const
{
    const HWND focus = GetFocus();
    if (!focus)
        return MFileChooserModel::Focus::None;
    // Whatever has the focus other than the list counts as the name box.
    return focus == m_list.GetSafeHwnd() ? MFileChooserModel::Focus::List
                                         : MFileChooserModel::Focus::NameEdit;
}

void CGetFileNameDlgX::OnOK()
{
    // A copy taken before Accept, which may move the model to another folder; the comparison at
    // the end depends on it.
    const CString folder = m_model.GetCurrentPath();
    CString name;
    m_nameEdit.GetWindowText(name);
    const CString typed = name;
    const bool accepted = m_model.Accept(m_list.GetNextItem(-1, LVNI_SELECTED), FocusedPart(), name);
    // Accept may rewrite the name. The box is set only when it differs, since setting the text
    // also resets the caret.
    if (name != typed)
        m_nameEdit.SetWindowText(name);
    if (accepted)
    {
        EndDialog(IDOK);
        return;
    }
    // A changed folder means the listed rows are out of date; otherwise the list keeps its rows
    // and selection.
    if (m_model.GetCurrentPath() != folder)
        ShowRows();
}

void CGetFileNameDlgX::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CGetFileNameDlgX::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Activating a row takes the same path as OK; other notifications go to the base class.
    if (LOWORD(wParam) != kList || !header || header->code != LVN_ITEMACTIVATE)
        return CDialog::OnNotify(wParam, lParam, result);
    OnOK();
    *result = 0;
    return TRUE;
}

BOOL CGetFileNameDlgX::PreTranslateMessage(MSG* message)
{
    if (m_holds.Swallows(*message))
        return TRUE;
    if (message->message == WM_KEYDOWN && (message->wParam == VK_UP || message->wParam == VK_DOWN))
    {
        // Covers the first row (0) as well as no selection (-1).
        const bool atTop = m_list.GetNextItem(-1, LVNI_SELECTED) <= 0;
        // Up from the top of the list goes to the name box, which is visible only in save mode.
        if (atTop && message->wParam == VK_UP && IsSaveMode() && GetFocus() == m_list.GetSafeHwnd())
        {
            m_nameEdit.SetFocus();
            return TRUE;
        }
        // Down enters the list from outside without moving the selection. With a lower row
        // selected, the key goes to the base class instead.
        if (atTop && message->wParam == VK_DOWN && GetFocus() != m_list.GetSafeHwnd())
        {
            m_list.SetFocus();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(message);
}

BOOL CGetFileNameDlgX::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case DialogCommand::kEditCopy:
        // Without selected text nothing is sent, so the clipboard keeps its content.
        if (!SelectedEditText(m_nameEdit).IsEmpty())
            m_nameEdit.SendMessage(WM_COPY);
        return TRUE;
    case DialogCommand::kEditPaste:
        m_nameEdit.SendMessage(WM_PASTE);
        return TRUE;
    case DialogCommand::kEditCut:
        m_nameEdit.SendMessage(WM_CUT);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CGetFileNameDlgX::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        OnSize(LOWORD(lParam), HIWORD(lParam));
    // The edit menu belongs to the name box, so outside save mode the message goes to the base
    // class.
    if (message == WM_CONTEXTMENU && IsSaveMode())
    {
        TrackEditContextMenu(this, m_nameEdit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
