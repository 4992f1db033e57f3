#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/win/WinTypes.h"

// Message-box flags and answers of the program's questions.
constexpr UINT kMessageBoxOk = 0x0;
constexpr UINT kMessageBoxOkCancel = 0x1;
constexpr UINT kMessageBoxYesNo = 0x4;
constexpr int kMessageBoxAnswerOk = 1;
constexpr int kMessageBoxAnswerYes = 6;
constexpr int kMessageBoxAnswerNo = 7;

// The shell's modal message box, centred on the screen: shown from any thread, owned by the top window or
// the program's main window. The shell registers it at start-up, in ServiceSlot<IMessageBoxes>.
class IMessageBoxes
{
public:
    virtual ~IMessageBoxes() = default;

    // Shows the text under the caption (the program's default caption for null) with the flags; answers the
    // button pressed.
    virtual int CenteredMessageBox(LPCWSTR text, LPCWSTR caption, UINT flags) = 0;
};

// The registered message box's answer; 0 (nothing pressed, never Yes) while none is registered.
inline int CenteredMessageBox(LPCWSTR text, LPCWSTR caption, UINT flags)
{
    IMessageBoxes* boxes = ServiceSlot<IMessageBoxes>::Get();
    return boxes ? boxes->CenteredMessageBox(text, caption, flags) : 0;
}
