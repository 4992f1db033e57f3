/*
 * Shows the options of a request as a list with check boxes and turns the checks into one number
 * per option. OnInitDialog builds the list and fills it from the request, Enter toggles the
 * selected rows, and OnOK collects the result. Rows and options share the same index throughout.
 */
#include "shell/dialogs/CSelectListDlg.h"

#include "shell/dialogs/DialogResources.h"

#include "platform/window/MenuBar.h"
#include "platform/window/SystemMetrics.h"

namespace
{

constexpr DWORD kListExStyles =
    LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT;
// Keeps the column narrower than the window by this many pixels.
constexpr int kColumnInset = 14;

} // namespace

CSelectListDlg::CSelectListDlg(const ChoiceListRequest& request, CWnd* parent)
    : CDialog(DialogResource::kSelectListDialog, parent), m_request(request)
{
    RegisterDialogResources();
}

BOOL CSelectListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(DialogResource::kSelectList, this);
    SHMENUBARINFO info = {
        sizeof(SHMENUBARINFO), m_hWnd, 0, DialogResource::kOkEndMenuBar, nullptr, 0, 0, nullptr, 0};
    SHCreateMenuBar(&info);
    RECT window = {};
    GetWindowRect(&window);
    const int width = window.right - window.left;
    m_list.MoveWindow(RECT{GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER),
                           GetSystemMetrics(SM_CXBORDER) + width,
                           GetSystemMetrics(SM_CYBORDER) + window.bottom - window.top});
    m_list.SetFocus();
    // The check box style has to be on before FillList, because SetCheck works on the state images
    // that it brings.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | kListExStyles);
    m_list.InsertColumn(0, u"", LVCFMT_LEFT, width - kColumnInset);
    FillList();
    return TRUE;
}

// A missing text still gets an empty row, so the later rows keep their option's index. Without a
// selected array all rows start unchecked.
void CSelectListDlg::FillList()
{
    for (int index = 0; index < m_request.optionCount; ++index)
    {
        const WCHAR* text = m_request.optionTexts ? m_request.optionTexts[index] : nullptr;
        const int row = m_list.InsertItem(index, text ? text : u"");
        m_list.SetCheck(row, m_request.selected && m_request.selected[index] != 0);
    }
}

BOOL CSelectListDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_list.GetNextItem(row, LVNI_SELECTED))
            m_list.SetCheck(row, !m_list.GetCheck(row));
        // Swallowed, so that Enter toggles the checks and does not close the dialog.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

void CSelectListDlg::OnOK()
{
    // Emptied first, so a second run does not append to earlier results. Checks in the first and
    // third of three rows give 1, 0, 1.
    m_results.clear();
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_results.push_back(m_list.GetCheck(row) ? 1 : 0);
    CDialog::OnOK();
}
