/*
 * Edits one text in a modal dialog: initialisation attaches m_edit to the dialog's control and
 * loads the caller's text, and OnOK copies it back. Messages pass PreTranslateMessage first, which
 * drops held strokes and Escape; WindowProc then refits the edit on a resize and opens the popup
 * menu, whose choices return through OnCommand.
 */
#include "shell/dialogs/MInputBox.h"

#include "contracts/CenteredMessageBox.h"
#include "shell/dialogs/DialogResources.h"
#include "shell/dialogs/EditContextMenu.h"

#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

#include "platform/mfc/CMenu.h"

namespace
{

constexpr int kEditMargin = 2;

} // namespace

MInputBox::MInputBox(CString* text, const WCHAR* variantText, bool emptyAllowed, CWnd* parent)
    : CDialog(DialogResource::kInputBoxDialog, parent), m_assistant(std::make_unique<MDlgAssister>(this)),
      m_emptyAllowed(emptyAllowed), m_text(text)
{
    // Tests the pointer, not the content: a given but empty text still sets m_variantText, and
    // OnInitDialog then takes the variant menu bar.
    if (variantText)
        m_variantText = CString(variantText);
    RegisterDialogResources();
}

BOOL MInputBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    // m_edit has no window before this call, so its text and font can be set only after it.
    m_edit.SubclassDlgItem(DialogResource::kInputBoxEdit, this);
    m_assistant->CreateMenuBar(m_variantText ? DialogResource::kInputBoxVariantMenuBar
                                             : DialogResource::kInputBoxMenuBar);
    m_assistant->FillClient(DialogResource::kInputBoxEdit, kEditMargin);
    m_edit.SetWindowText(m_text ? m_text->GetString() : u"");
    if (MFont* font = MUIApp::GetInstance().GetNormalFont())
        m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), TRUE);
    return TRUE;
}

void MInputBox::OnOK()
{
    CString text;
    m_edit.GetWindowText(text);
    // Nothing is trimmed here, so a text of blanks counts as not empty. Returning without the base
    // OnOK keeps the dialog open.
    if (text.IsEmpty() && !m_emptyAllowed)
    {
        CenteredMessageBox(u"Вход не может быть пустым!", nullptr, kMessageBoxOk);
        return;
    }
    if (m_text)
        *m_text = text;
    CDialog::OnOK();
}

void MInputBox::OnCopy()
{
    CString text = SelectedEditText(m_edit);
    if (text.IsEmpty())
        m_edit.GetWindowText(text);
    CopyToClipboardLists(text);
}

void MInputBox::OnPasteFromList()
{
    CString picked;
    // With nothing selected, ReplaceSel inserts at the caret.
    if (m_picker && m_picker(picked))
        m_edit.ReplaceSel(picked);
}

void MInputBox::OnContextMenu(POINT point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, DialogCommand::kCopy, u"Копировать");
    menu.AppendMenu(MF_STRING, DialogCommand::kPasteFromList, u"Вставить");
    menu.AppendMenu(MF_STRING, DialogCommand::kCut, u"Вырезать");
    // Without TPM_RETURNCMD the choice arrives as WM_COMMAND, which OnCommand handles.
    menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
}

BOOL MInputBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case DialogCommand::kCopy:
        OnCopy();
        return TRUE;
    case DialogCommand::kPasteFromList:
        OnPasteFromList();
        return TRUE;
    case DialogCommand::kCut:
        m_edit.SendMessage(WM_CUT);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL MInputBox::PreTranslateMessage(MSG* message)
{
    if (m_holds.Swallows(*message))
        return TRUE;
    // The base class would hand the key to the dialog manager, which turns Escape into IDCANCEL.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

LRESULT MInputBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZE:
        m_assistant->FillClient(DialogResource::kInputBoxEdit, kEditMargin);
        return 0;
    case WM_CONTEXTMENU:
        // The message carries screen coordinates, the kind TrackPopupMenu takes.
        OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}
