#pragma once

// The UI application object's view as a window of the test's thread (shown, 240 x 320), opened and closed by
// the test, with itself as the view's handler: it hands the object's messages to the test's hooks and counts
// its paints. Header only: the test programs that use it link the drawing layer through the libraries they
// test.

#include "render/gfx/MUIApp.h"
#include "tests/support/BridgeView.h"

namespace tovix::test
{

inline void SetUIAppView(HWND view, IViewHandler* handler)
{
    MUIApp::GetInstance().SetView(view, handler);
}

using TestView = RegisteredView<SetUIAppView>;

} // namespace tovix::test
