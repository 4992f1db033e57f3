#pragma once

// The class library's push button: its window text centred in a framed face, pressed while the pen is down
// on it. The pen lifted on it, Space while it has the focus, or BM_CLICK tell the parent BN_CLICKED (offered
// to the object first).

#include "platform/mfc/CWnd.h"

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;

constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BN_CLICKED = 0;

class CButton : public CWnd
{
public:
    // A child of `parent` at rect; FALSE when the window cannot be made.
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void Press(bool pressed);

    HFONT m_font = nullptr;
    bool m_pressed = false;
};
