#pragma once

#include "platform/win/WinTypes.h"

// Commands that the lower subsystems send the browser windows through MUIApp::SendCommand, and their answers.
namespace WindowCommand
{
// 1 when any browser window has a pending action (a page loading), -1 when none has.
constexpr UINT kAnyPendingAction = 0xA08;
} // namespace WindowCommand
