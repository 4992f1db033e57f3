/*
 * Turns the drop-down list's own notifications into a selection in the field and calls on the
 * select control. Messages other than a WM_COMMAND from this window go to the base class.
 */
#include "render/page/CCSelect.h"

#include "render/page/MHtmlSelect.h"
#include "render/page/MSelectControl.h"

#include "platform/win/WinMessages.h"

CCSelect::CCSelect(MHtmlSelect* select) : m_select(select) {}

BOOL CCSelect::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_COMMAND || reinterpret_cast<HWND>(lParam) != m_hWnd)
        return CComboBox::OnChildNotify(message, wParam, lParam, result);
    switch (HIWORD(wParam))
    {
    case CBN_SELENDOK:
        OnSelEndOk();
        break;
    case CBN_CLOSEUP:
        OnCloseUp();
        break;
    default:
        break;
    }
    return TRUE;
}

void CCSelect::OnSelEndOk()
{
    if (!m_select)
        return;
    m_select->SelectOption(GetCurSel());
    if (m_control)
        m_control->OnPopupChoice();
}

void CCSelect::OnCloseUp()
{
    // This may delete the list itself, so neither this method nor OnChildNotify touches a member
    // afterwards.
    if (m_control)
        m_control->EndEditing();
}

BOOL CCSelect::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYUP && (message->wParam == VK_ESCAPE || message->wParam == VK_F2))
    {
        ShowDropDown(FALSE);
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(message);
}
