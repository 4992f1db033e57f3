#pragma once

// The UI application object's view as a window of the test's thread (shown, 240 x 320), opened and closed by
// the test: it hands the object's messages to the test's hooks and counts its paints. Header only: the test
// programs that use it link the drawing layer through the libraries they test.

#include "render/gfx/MUIApp.h"
#include "tests/support/ViewWindow.h"

namespace tovix::test
{

class TestView : public ViewWindow
{
public:
    TestView()
    {
        onPaint = [this] { ++paints; };
    }
    ~TestView() { Close(); }

    // Makes the window and makes it the UI application object's view, with itself as the view's handler;
    // false when it cannot be made.
    bool Open()
    {
        if (!Create())
            return false;
        MUIApp::GetInstance().SetView(Handle(), this);
        return true;
    }

    // The object has no view any more and the window goes.
    void Close()
    {
        if (!Handle())
            return;
        MUIApp::GetInstance().SetView(nullptr);
        Destroy();
    }

    int paints = 0;
};

} // namespace tovix::test
