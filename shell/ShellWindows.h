#pragma once

// The phone shell's own windows that the program shows and hides: the input panel's button and the tray.

#include "platform/win/WinTypes.h"

// Shows or hides the shell's window of the class, when there is one.
void ShowClassWindow(LPCWSTR className, int command);
// Closes the input panel and hides its button (the window of class "MS_SIPBUTTON").
void HideInputPanel();
