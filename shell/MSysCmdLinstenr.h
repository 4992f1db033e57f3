#pragma once

#include "contracts/ICmdListener.h"

#include "platform/win/WinTypes.h"

// The system-level commands: the exit, the screen rotation and the connection code's questions to the user.
// It holds the main view, whose frame the exit closes. UI thread; the questions arrive through a synchronous
// send from the connection's thread, which waits for the answer.
class MSysCmdLinstenr : public ICmdListener
{
public:
    // The rotations in turn: 0, 90, 270 and back to 0 degrees (never 180).
    static DWORD NextOrientation(DWORD current);

    explicit MSysCmdLinstenr(HWND view) : m_view(view) {}

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

private:
    // The yes/no dialog page with the title and, when not null, the message; true for yes.
    static bool Ask(const WCHAR* title, const WCHAR* message, IUINotify* notify);
    static void RotateScreen();

    HWND m_view;
};
