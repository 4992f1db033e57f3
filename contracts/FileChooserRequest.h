#pragma once

#include "contracts/CommandArgument.h"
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
    // An asker's own number for the answer (not a control), handed back unchanged; 0 for none.
    int id = 0;
    // Open mode: the largest size of the files offered, in bytes; 0 or below offers every file.
    int option = 0;
    // Save mode: the suggested file name. (An open-mode chooser starts in the folder last uploaded from.)
    const WCHAR* path = nullptr;
};

// Command 0x170C: the chooser's answer, sent through the window's sink to the command chain; the record
// lives for the call only. It carries what the request named, and the chosen path.
constexpr UINT kFileChooserAnswerCommand = 0x170C;

struct FileChooserAnswer
{
    int command = -1;
    const WCHAR* textTemplate = nullptr;
    MControl* control = nullptr;
    int id = 0;
    // 1 when an open-mode chooser was cancelled (the path is then empty).
    BYTE cancelled = 0;
    // The chosen file or folder, valid during the call.
    const WCHAR* path = nullptr;
};

Carries<const FileChooserRequest*> CommandArgument(CommandNumber<kFileChooserCommand>);
Carries<const FileChooserAnswer*> CommandArgument(CommandNumber<kFileChooserAnswerCommand>);
