#pragma once

// The UI application object's view for tests: a full-screen window of the test's thread that handles the UI
// bridge's hand-offs as the browser's view does (its handler on its thread, messages from others), through
// hooks the test sets. Header only: the test programs
// that use it link the drawing layer through the libraries they test.

#include "render/gfx/MUIApp.h"
#include "tests/support/ViewWindow.h"

#include <gtest/gtest.h>

namespace tovix::test
{

class UIAppView : public ViewWindow
{
public:
    // Made shown at 240 x 320 and set as the application's view, with itself as the view's handler.
    UIAppView()
    {
        EXPECT_TRUE(Create());
        MUIApp& app = MUIApp::GetInstance();
        app.SetView(Handle(), this);
        app.SetViewSize(240, 320);
        app.SetSlideArea(nullptr);
    }
    // Unset, the surfaces made again at the empty size: the next view's frames start blank, not with this
    // one's picture.
    ~UIAppView()
    {
        MUIApp& app = MUIApp::GetInstance();
        app.SetView(nullptr);
        app.SetViewSize(0, 0);
        app.GetScreenSurface();
        app.GetSecondSurface();
    }
};

} // namespace tovix::test
