#pragma once

#include "platform/win/WinTypes.h"

// Commands of the shell's life cycle and of its command-line hand-off, as the listeners see them.
namespace ShellCommand
{
// Broadcasts: every listener sees them and answers -1.
constexpr UINT kStart = 0xA01;
constexpr UINT kStop = 0xA02;
// Argument 1 when the frame became active, 0 when it stopped being so.
constexpr UINT kFrameActivated = 0xA06;
// The right soft key (or OK).
constexpr UINT kRightSoftKey = 0xA1B;
// A command text (the argument) in a new window, or in the current one.
constexpr UINT kOpenInNewWindow = 0x305;
constexpr UINT kOpenInCurrentWindow = 0x307;
// The clipboard list of the current window (the local page loader turns it into kFieldClipboardList).
constexpr UINT kClipboardList = 0x604;
// The favourites page, offered the current page as a new favourite.
constexpr UINT kFavourites = 0x628;
// The favourite edit page; the argument is the favourite edit request.
constexpr UINT kEditFavourite = 0x1707;
// The clipboard list page for a field; the argument is the field's record, or 0.
constexpr UINT kFieldClipboardList = 0x1713;
// The text edit page; the argument is the edit record.
constexpr UINT kTextEdit = 0x171D;
} // namespace ShellCommand
