#pragma once

// Pages built by a loading thread while the UI thread reads them (run under ThreadSanitizer with the label
// `threads`): the loader typesets at 240 pixels once the UI thread has made its first pass, and the UI thread
// makes passes over the page until the loader is done.

#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/TypesetFixture.h"
#include "tests/support/TestWaits.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace tovix::test
{

// One pass of the UI thread, given the count of passes made so far; false when it found nothing to do yet
// and is not counted.
using ReadPass = std::function<bool(int passes)>;

class BuiltWhileReadFixture : public TypesetFixture
{
public:
    // Called by the steps on the loading thread: waits until the UI thread has made one more pass, so that
    // passes read the page while it grows however fast the steps run (a Release build typesets a page in less
    // time than a pass takes).
    static void AwaitAReadPass()
    {
        // no reader while the same steps build a reference page
        const int seen = PassesMade();
        if (seen < 0)
            return;
        PassAwaited() = true;
        EXPECT_TRUE(WaitUntil([&] { return PassesMade() > seen; }));
        PassAwaited() = false;
    }

protected:
    // The page the loader builds, its view the size of the surface the passes paint on; the skin is made
    // first, as the UI thread has it before any page.
    void SetUp() override
    {
        TypesetFixture::SetUp();
        MSkin::GetCurrent();
        page = NewPage(240, 320);
        surface = std::make_unique<MDrawContext>(RECT{0, 0, 240, 320});
    }

    void TearDown() override
    {
        surface.reset();
        page.reset();
        TypesetFixture::TearDown();
    }

    // The steps typeset the page on a loading thread while the pass runs again and again; answers the count
    // of passes.
    static int TypesetWhileRead(MQZPage& page, const TypesetSteps& steps, const ReadPass& pass)
    {
        MFont* font = MUIApp::GetInstance().GetPageFont();
        std::atomic<bool> reading{false};
        std::atomic<bool> built{false};
        std::thread loader(
            [&]
            {
                EXPECT_TRUE(WaitUntil([&] { return reading.load(); }));
                MTypeSet typeset;
                typeset.Init(&page, font, 240, 2);
                steps(typeset);
                built = true;
            });
        int passes = 0;
        PassesMade() = 0;
        EXPECT_TRUE(WaitUntil([&] { return built.load(); },
                              [&]
                              {
                                  if (pass(passes))
                                      PassesMade() = ++passes;
                                  reading = true;
                                  // a pause, as between a window's paints: the loader gets the page too
                                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                              }));
        loader.join();
        PassesMade() = -1;
        return passes;
    }

    // What every pass does first: the page painted (the search text marked) and scrolled to a point that
    // moves on by the stride with each pass made.
    static void PaintAndScroll(MDrawContext& surface, MQZPage& page, const CString& search, int passes,
                               int stride)
    {
        PaintPage(surface, page, search);
        const int height = page.GetContentHeight();
        page.SetScrollY(height > 0 ? (passes * stride) % height : 0);
    }

    // True while the loader waits for a pass: a pass that skips while the page has not changed enough must
    // not skip then, or neither thread goes on.
    static bool APassIsAwaited() { return PassAwaited(); }

    PagePtr page;
    std::unique_ptr<MDrawContext> surface;

private:
    static std::atomic<bool>& PassAwaited()
    {
        static std::atomic<bool> awaited{false};
        return awaited;
    }

    static std::atomic<int>& PassesMade()
    {
        static std::atomic<int> made{-1};
        return made;
    }
};

} // namespace tovix::test
