#pragma once

// A view of the test's thread for the UI bridge: a window opened and closed by the test, made the view (with
// itself as the view's handler) through a setter, as the program makes its view; it hands the bridge's
// messages to the test's hooks and counts its paints. BridgeView is the view of the bridge and the timer
// table alone, for tests of what lies below the drawing layer. Header only: the test programs that use it
// link the bridge through the libraries they test.

#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "tests/support/ViewWindow.h"

namespace tovix::test
{

// The view of the bridge, then of the timer table, which makes the arms that waited for one (null: none).
inline void SetBridgeView(HWND view, IViewHandler* handler = nullptr)
{
    MUIBridge::GetInstance().SetView(view, handler);
    MAppTimerTable::GetInstance().SetView(view);
}

template <void (*SetView)(HWND, IViewHandler*)> class RegisteredView : public ViewWindow
{
public:
    RegisteredView()
    {
        onPaint = [this] { ++paints; };
    }
    ~RegisteredView() { Close(); }

    // Makes the window and makes it the view; false when it cannot be made.
    bool Open()
    {
        if (!Create())
            return false;
        SetView(Handle(), this);
        return true;
    }

    // There is no view any more and the window goes.
    void Close()
    {
        if (!Handle())
            return;
        SetView(nullptr, nullptr);
        Destroy();
    }

    int paints = 0;
};

using BridgeView = RegisteredView<SetBridgeView>;

} // namespace tovix::test
