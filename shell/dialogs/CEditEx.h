#pragma once

#include "platform/mfc/CEdit.h"

// What CEditEx sends its dialog after every change of its text (wParam 0, lParam 0).
constexpr UINT kEditTextChangedMessage = WM_USER + 1000;

// The dialogs' edit box: its background is the skin's list colour behind transparent text, and every change
// of its text is sent to its dialog (kEditTextChangedMessage) instead of EN_CHANGE. The dialog still picks
// the text colour through WM_CTLCOLOREDIT.
class CEditEx : public CEdit
{
public:
    CEditEx() = default;
    ~CEditEx() override;

    // Takes the WS_BORDER style off.
    void RemoveBorder();
    bool HasFocus() const { return m_focused; }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBRUSH BackgroundBrush();

    bool m_focused = false;
    HBRUSH m_background = nullptr;
};
