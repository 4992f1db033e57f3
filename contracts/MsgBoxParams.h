#pragma once

#include "contracts/CommandArgument.h"
#include "platform/win/WinTypes.h"

// Command 0x1720: a message box with any number of buttons, shown as a dialog page; the record lives for the
// synchronous call only. Answers the chosen button's index, or -1 when the box was closed without a choice.
constexpr UINT kMessageBoxButtonsCommand = 0x1720;

struct MsgBoxButton
{
    const WCHAR* label = nullptr;
    // Read back only by the caller.
    int command = 0;
};

struct MsgBoxParams
{
    const WCHAR* title = nullptr;   // null: no title bar
    const WCHAR* message = nullptr; // null: no message line
    const MsgBoxButton* buttons = nullptr;
    int count = 0;
};

Carries<const MsgBoxParams*> CommandArgument(CommandNumber<kMessageBoxButtonsCommand>);
