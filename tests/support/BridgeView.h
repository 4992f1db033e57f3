#pragma once

// The UI bridge's view for tests of what lies below the drawing layer: a window of the test's thread, opened
// and closed by the test, made the view of the bridge (with itself as the view's handler) and of the timer
// table, as the UI application object makes the program's view; it hands the bridge's messages to the test's
// hooks and counts its paints. Header only: the test programs that use it link the bridge through the
// libraries they test.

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

class BridgeView : public ViewWindow
{
public:
    BridgeView()
    {
        onPaint = [this] { ++paints; };
    }
    ~BridgeView() { Close(); }

    // Makes the window and makes it the view; false when it cannot be made.
    bool Open()
    {
        if (!Create())
            return false;
        SetBridgeView(Handle(), this);
        return true;
    }

    // The bridge and the timer table have no view any more and the window goes.
    void Close()
    {
        if (!Handle())
            return;
        SetBridgeView(nullptr);
        Destroy();
    }

    int paints = 0;
};

} // namespace tovix::test
