#pragma once

#include "platform/win/WinTypes.h"

class MControl;

// Command 0x170B, for the window listener: run the file chooser. Sent synchronously through the window's
// sink; the record lives for the call only. In open mode the chosen path goes back to the asking file field
// (MFileEditControl::SetChosenPath) or, for other askers, as the command or command text named here.
constexpr UINT kFileChooserCommand = 0x170B;

struct FileChooserRequest
{
    // 1: choose where to save; 0: choose a file to open.
    BYTE save = 0;
    // The command the answer is sent back as, -1 for none.
    int command = -1;
    // The command text the answer runs, "%s" standing for the path; null for none.
    const WCHAR* textTemplate = nullptr;
    // The file field asking, or null.
    MControl* control = nullptr;
    // Open mode: the largest size of the files offered, in bytes; 0 or below offers every file.
    int option = 0;
    // Where the chooser starts: the field's current path, or in save mode the suggested file name.
    const WCHAR* path = nullptr;
};
