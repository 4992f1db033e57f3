#pragma once

#include "platform/win/WinTypes.h"

// Commands of the shell's life cycle and of its command-line hand-off, as the listeners see them.
namespace ShellCommand
{
// Broadcasts: every listener sees them and answers -1.
constexpr UINT kStart = 0xA01;
constexpr UINT kStop = 0xA02;
// The settings were applied (at start-up, and whenever they change).
constexpr UINT kSettingsApplied = 0xA03;
// Argument 1 when the frame became active, 0 when it stopped being so.
constexpr UINT kFrameActivated = 0xA06;
// Argument: the view's new client RECT (an open dialog page follows it).
constexpr UINT kViewResized = 0xA0B;
// Posted once the settings are applied to the UI: the frame applies the screen mode.
constexpr UINT kSettingsChanged = 0xA0F;
// The pen is no longer tracked; the listeners never see it.
constexpr UINT kClearPenFlag = 0xA13;
// The right soft key (or OK).
constexpr UINT kRightSoftKey = 0xA1B;
// A command text (the argument) in a new window, or in the current one.
constexpr UINT kOpenInNewWindow = 0x305;
constexpr UINT kOpenInCurrentWindow = 0x307;
} // namespace ShellCommand
