#pragma once

// The UI bridge's and the timer table's tests run with the bridge's view open: a window of the test's thread
// (BridgeView), whose hooks each test sets.

#include "tests/support/BridgeView.h"

#include <gtest/gtest.h>

namespace tovix::test
{

class BridgeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view.Open());
        m_view = view.Handle();
    }

    // Runs the thread's messages (posted ones, then paints and due timers) until none is left.
    static void Pump() { BridgeView::Pump(); }

    BridgeView view;
    HWND m_view = nullptr;
};

} // namespace tovix::test
