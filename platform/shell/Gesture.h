#pragma once

// The shell's tap-and-hold recognition: a pen that stays down on the same spot for a second asks for a
// context menu.

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

struct SHRGINFO
{
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // in the client's coordinates, where the pen went down
    DWORD dwFlags;
};

constexpr DWORD SHRG_RETURNCMD = 0x00000001;
constexpr DWORD GN_CONTEXTMENU = 1000;
// How long the pen must stay down, on the kernel clock.
constexpr DWORD kTapAndHoldTime = 1000;

// Called for a pen down taken from the calling thread's queue: waits until the pen goes up, moves more than
// 5 pixels (at 96 dpi, in proportion to the dpi) from ptDown either way, goes down again, or has stayed
// kTapAndHoldTime. Answers GN_CONTEXTMENU for the hold, else 0 and leaves the message that ended it in the
// queue (the moves within reach are taken). Meanwhile it runs what other threads send and the thread's timers
// that come due. Only SHRG_RETURNCMD is offered: 0 with ERROR_INVALID_PARAMETER for other flags, a wrong size
// or an unknown client window.
DWORD SHRecognizeGesture(SHRGINFO* info);
