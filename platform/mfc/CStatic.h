#pragma once

// The class library's static control: its window text drawn in its font on the window colour, left, centred
// or right (SS_LEFT, SS_CENTER, SS_RIGHT), wrapped at words. With SS_NOTIFY a tap on it tells the parent
// (STN_CLICKED, offered to the object first). Derived controls draw themselves by taking WM_PAINT.

#include "platform/mfc/CWnd.h"

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOTIFY = 0x0100;

constexpr UINT STN_CLICKED = 0;

class CStatic : public CWnd
{
public:
    // A child of `parent` at rect; FALSE when the window cannot be made.
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id = 0xFFFF);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    HFONT m_font = nullptr;
};
