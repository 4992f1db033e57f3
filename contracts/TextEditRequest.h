#pragma once

#include "platform/win/WinTypes.h"

class MEditControl;

// The full-page text editor's request (the argument of ShellCommand::kTextEdit), living for the call only.
// The strings are copied; null means absent.
struct TextEditRequest
{
    // The page input that gets the edited text back (EditBoxCommand::kFinished), or null for none.
    const MEditControl* control = nullptr;
    // The result as a command text: "%s" stands for the edited text.
    const WCHAR* resultPattern = nullptr;
    const WCHAR* title = nullptr;
    const WCHAR* text = nullptr;
};
