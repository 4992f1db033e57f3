/*
 * Paints an edit box in the skin's colour and reports text changes to the dialog with its own
 * message. OnChildNotify receives the notifications meant for the parent and answers them with a
 * brush that is made once and freed with the object.
 */
#include "shell/dialogs/CEditEx.h"

#include "render/skin/MSkin.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/Paint.h"

CEditEx::~CEditEx()
{
    if (m_background)
        DeleteObject(m_background);
}

void CEditEx::RemoveBorder()
{
    // ModifyStyle returns false when nothing changed, so a box without a border skips the new
    // layout.
    if (!ModifyStyle(WS_BORDER, 0))
        return;
    RECT client = {};
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom)); // lays the text out anew
    Invalidate(TRUE);
}

HBRUSH CEditEx::BackgroundBrush()
{
    // Kept between paints, because the system goes on using the returned brush after the message
    // is answered.
    if (!m_background)
        m_background = CreateSolidBrush(MSkin::GetCurrent()->nativeControls.list.GetColor());
    return m_background;
}

BOOL CEditEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC)
    {
        // Sent for what the dialog sets on the device context; the brush it returns is ignored in
        // favour of this box's own.
        SendMessageW(GetParent(), message, wParam, lParam); // the dialog's text colour
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        *result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
    {
        SendMessageW(GetParent(), kEditTextChangedMessage, 0, 0);
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CEditEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SETFOCUS && message != WM_KILLFOCUS)
        return CEdit::WindowProc(message, wParam, lParam);
    const LRESULT answer = CEdit::WindowProc(message, wParam, lParam);
    // The flag changes after the base has handled the message and before the repaint that follows.
    m_focused = message == WM_SETFOCUS;
    if (m_hWnd)
        Invalidate(TRUE);
    return answer;
}
