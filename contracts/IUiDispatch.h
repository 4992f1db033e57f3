#pragma once

#include "contracts/CommandArgument.h"
#include "platform/win/WinTypes.h"

class MPageRequest;

// The browser's start-up and input dispatch as the application's view hands them over. `window` is the
// target browser window that came in lParam of the view's hand-off message, or 0 for the current one.
class IUiDispatch
{
public:
    virtual ~IUiDispatch() = default;

    // The browser's start-up on the first paint: the start broadcast, settings, bars, the first window and
    // page, the application timers. A warm device given an address to open goes to it without its start page
    // (the address is run next); a fresh device runs its first-run page whatever it is given.
    virtual void StartUi(bool addressGiven) = 0;
    // A command to the window and then the listener chain: the first answer other than -1, or -1.
    virtual LRESULT DispatchCommand(UINT command, UINT_PTR argument, LPARAM window) = 0;
    // DispatchCommand with the argument the command carries.
    template <UINT Command> LRESULT Dispatch(CommandArgumentType<Command> value, LPARAM window)
    {
        return DispatchCommand(Command, ArgumentFor<Command>(value), window);
    }
    // A command text or address, the same way.
    virtual LRESULT RunUrlCommand(LPCWSTR text, LPARAM window) = 0;
    // A page request to the window's OnPosted and then the listeners'.
    virtual LRESULT DispatchPosted(MPageRequest* request, LPARAM window) = 0;
    // The view's client area changed to the rectangle.
    virtual void OnViewResize(const RECT& client) = 0;
    // The view's pen in its client coordinates, handed to the current window; the view's handlers answer the
    // window's answer. A pen down previewed before the view's own handling (while no slide runs) is consumed
    // when the answer is non-zero.
    virtual int PreviewPenDown(int x, int y) = 0;
    virtual int OnViewPenDown(int x, int y) = 0;
    virtual int OnViewPenMove(int x, int y) = 0;
    virtual int OnViewPenUp(int x, int y) = 0;
};
