// The server-page view engine on scalable pages: the reduction and its conversions (64-bit on huge pages),
// the cursor moved by the arrow keys from control to control and drawn with the skin's pointer, taps and the
// edit box, swipes back and forward, F2 to the overview, flings on both axes that end and that a slow paint
// cuts short, the scroll commands; and the tiled variant painting the same picture.

#include "render/view/MPartQZ6ViewEngine.h"

#include "tests/render/view/TiledFixture.h"

#include "contracts/MEditBoxRequest.h"
#include "render/page/MEditControl.h"
#include "render/page/MImageRegion.h"

#include "base/stream/MRsBuf.h"
#include "platform/kernel/Kernel.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "tests/render/gfx/ImageTestUtil.h"
#include "tests/support/GifWriter.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"

#include <memory>

namespace tovix::test
{
namespace
{

constexpr int kPointerSlot = 19;

// A region whose painting takes 200 ms of the clock.
class SlowRegion : public MRegion
{
public:
    void Paint(MDrawContext*, MRegionPaintInfo&) override { Sleep(200); }
};

class ServerPageView : public TiledFixture
{
protected:
    static const MRsBuf& Pointer() { return MSkinImageTable::GetInstance().GetEntry(kPointerSlot); }
    IViewEngine* MakeTiled() override { return new MPartQZ6ViewEngine(Pointer()); }
    IViewEngine* MakeDirect() override { return new MQZ6ViewEngineEx(Pointer()); }
    MQZ6ViewEngineEx& view() { return static_cast<MQZ6ViewEngineEx&>(engine()); }

    // The steps' page typeset at the width, made scalable with the reduction n / d, shown by the engine.
    MQZPage& ShowScalable(const TypesetSteps& steps, int width = 240, int n = 0, int d = 14)
    {
        m_scalable = Build(width, steps);
        m_scalable->SetScalable(true);
        m_scalable->GetZoom().reduction = n;
        m_scalable->GetZoom().denominator = d;
        return Show(*m_scalable);
    }
    POINT Cursor() { return POINT{page().GetZoom().cursorX, page().GetZoom().cursorY}; }
    void SetCursor(int x, int y)
    {
        page().GetZoom().cursorX = x;
        page().GetZoom().cursorY = y;
    }
    // The controls' first regions, in document order.
    std::vector<int> Controls()
    {
        std::vector<int> found;
        const MControl* last = nullptr;
        for (int i = 0; i < page().GetRegionCount(); ++i)
        {
            const MControl* control = page().GetRegion(i)->GetActiveControl();
            if (control && control != last)
                found.push_back(i);
            if (control)
                last = control;
        }
        return found;
    }

    PagePtr m_scalable;
};

// A short page of text and links, and room below it.
void TextAndLinks(MTypeSet& t)
{
    for (int i = 0; i < 6; ++i)
    {
        CString number;
        number.Format(u"%d", i);
        t.AddText(u"Words of a server page, paragraph " + number + u".");
        t.AddLineBreak();
        t.AddLinkText(u"Link " + number, u"http://127.0.0.1:8080/" + number, true, -1);
        t.AddParagraphBreak();
    }
}

// The same below a picture as wide as the page it is typeset at.
void WideTextAndLinks(MTypeSet& t)
{
    t.AddImage(u"http://127.0.0.1:8080/wide.gif", 470, 30, false, u"wide", false);
    t.AddParagraphBreak();
    TextAndLinks(t);
}

TEST_F(ServerPageView, TheReductionAndItsConversions)
{
    struct Row
    {
        int n;
        int d;
        int visibleWidth;
        int visibleHeight;
        int toPage30;
    };
    const Row rows[] = {
        {0, 14, 240, 300, 30},                       // no reduction: the identity
        {1, 4, 320, 400, 40},                        // 240 x 300 shows 320 x 400 page pixels
        {7, 14, 480, 600, 60}, {4, 4, 240, 300, 30}, // no reduction at or beyond the denominator
        {5, 4, 240, 300, 30},  {-1, 4, 240, 300, 30}, {1, 0, 240, 300, 30},
    };
    layout = RECT{0, 0, 240, 300};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.n) + " / " + std::to_string(row.d));
        ShowScalable(TextAndLinks, 240, row.n, row.d);
        engine().Layout(layout, true);
        EXPECT_EQ(engine().GetViewWidth(), row.visibleWidth);
        EXPECT_EQ(engine().GetViewHeight(), row.visibleHeight);
        EXPECT_EQ(view().ToPage(30), row.toPage30);
        EXPECT_EQ(view().ToView(row.toPage30), 30);
        ExpectSameAsDirect(); // and painted, whatever the record says
    }

    // Pages far taller than 32 bits of pixels times a denominator.
    ShowScalable(TextAndLinks, 240, 1, 4);
    EXPECT_EQ(view().ToPage(1500000000), 2000000000);
    EXPECT_EQ(view().ToView(2000000000), 1500000000);
    page().SetContentHeight(2000000000);
    EXPECT_TRUE(engine().SetScrollY(1999000000));
    EXPECT_EQ(engine().GetScrollY(), 1999000000);
    EXPECT_FALSE(engine().SetScrollY(2000000000)); // no further than the content less the view
    EXPECT_EQ(engine().GetScrollY(), 2000000000 - engine().GetViewHeight());
}

TEST_F(ServerPageView, TheArrowsMoveTheCursorWhichIsDrawnWithTheSkinsPointer)
{
    ShowScalable([](MTypeSet& t) { t.AddText(u"A page with no control on it."); });
    page().SetContentHeight(2000);
    SetCursor(100, 100);
    struct Row
    {
        int key;
        int x;
        int y;
    };
    const Row rows[] = {
        {VK_RIGHT, 147, 100}, // the step and the search rectangle's 42 pixels
        {VK_DOWN, 147, 127},  // and its 22
        {VK_LEFT, 100, 127},
        {VK_UP, 100, 100},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Key(row.key), 1);
        EXPECT_EQ(Cursor().x, row.x);
        EXPECT_EQ(Cursor().y, row.y);
    }

    // Drawn where it points, as the pointer image is drawn over the page.
    sink.PaintNow();
    const std::vector<std::uint32_t> shown = Picture(engine());
    std::unique_ptr<IImageObject> pointer(CreateImageFromEntry(Pointer(), 100));
    SIZE size = {};
    pointer->GetSize(size);
    ASSERT_GT(size.cx, 4);
    MDrawContext expected(RECT{0, 0, size.cx, size.cy});
    expected.FillRect(RECT{0, 0, size.cx, size.cy}, MSkin::GetCurrent()->GetPageBrush());
    expected.DrawImage(pointer.get(), 0, 0);
    std::vector<std::uint32_t> drawn;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(tovix::gdi::ReadPixels(expected.GetDC(), drawn, width, height));
    POINT at;
    page().PageToScreen(at, Cursor());
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            ASSERT_EQ(shown[static_cast<size_t>(at.y + y) * 240 + at.x + x], drawn[y * width + x])
                << x << ", " << y;
    EXPECT_NE(drawn[0], drawn[static_cast<size_t>(size.cy / 2) * width + size.cx - 1]); // not a blank picture

    // Pressed on, the cursor keeps 20 pixels inside the view, scrolling the page, and stays on the content.
    for (int i = 0; i < 20; ++i)
        Key(VK_DOWN);
    EXPECT_EQ(Cursor().y, 100 + 20 * 27);
    EXPECT_EQ(page().GetScrollY(), Cursor().y - 320 + 20);
    for (int i = 0; i < 10; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(Cursor().x, page().GetContentWidth() - 2);

    // Scrolled away from it, the cursor comes to the middle of the view.
    page().SetScrollY(1000);
    sink.PaintNow();
    EXPECT_EQ(Cursor().x, 120);
    EXPECT_EQ(Cursor().y, 1000 + 160);
}

TEST_F(ServerPageView, TheCursorGoesFromControlToControlAndEnterActivatesIt)
{
    ShowScalable(
        [](MTypeSet& t)
        {
            t.AddLinkText(u"First link, the page's first region", u"http://127.0.0.1:8080/first", true, -1);
            t.AddParagraphBreak();
            TextAndLinks(t);
        });
    const std::vector<int> links = Links();
    ASSERT_EQ(links.front(), 0);
    page().SetFocusIndex(links[1]);
    const RECT first = page().GetRegion(0)->GetBounds();
    SetCursor(first.left + 10, 0);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(page().GetFocusIndex(), 0); // region 0 is a control like any other
    const RECT search = {first.left + 10 - 16, 5, first.left + 10 + 16, 27};
    RECT overlap;
    IntersectRect(&overlap, &search, &first);
    EXPECT_EQ(Cursor().x, (overlap.left + overlap.right) / 2);
    EXPECT_EQ(Cursor().y, (overlap.top + overlap.bottom) / 2);

    for (size_t next = 1; next < 4; ++next)
    {
        SCOPED_TRACE(next);
        for (int presses = 0; presses < 10 && page().GetFocusIndex() != links[next]; ++presses)
            Key(VK_DOWN);
        EXPECT_EQ(page().GetFocusIndex(), links[next]);
        const RECT bounds = page().GetRegion(links[next])->GetBounds();
        EXPECT_TRUE(PtInRect(&bounds, Cursor()));
    }
    EXPECT_EQ(view().GetCursorControl(), page().GetRegion(links[3])->GetActiveControl());
    urls.clear();
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(urls, (std::vector<std::string>{"http://127.0.0.1:8080/2"}));
}

TEST_F(ServerPageView, ATapActivatesTheFocusedControlAndATextInputOpensItsBox)
{
    ShowScalable(InputAndLink, 240, 1, 4);
    MUIApp& app = MUIApp::GetInstance();
    app.SetCurrentNotifySource(&sink);
    std::vector<std::string> boxes;
    onCommand = [&boxes](MCommandRecord& record, LPARAM)
    {
        if (record.command == EditBoxCommand::kOpen)
        {
            const auto& request = *reinterpret_cast<const MEditBoxRequest*>(record.argument);
            boxes.push_back(Utf8(CString(request.text ? request.text : u"")));
        }
        return LRESULT{1};
    };
    const std::vector<int> controls = Controls();
    ASSERT_EQ(controls.size(), 2u);
    MControl& input = *page().GetRegion(controls[0])->GetActiveControl();
    ASSERT_EQ(input.GetKind(), MControl::kTextInput);

    // The first tap focuses and activates at once: the box opens with the input's text.
    page().SetFocusIndex(controls[1]);
    POINT at = CentreOf(controls[0]);
    Down(at.x, at.y, 500);
    Up(at.x, at.y, 50);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Иван"}));
    EXPECT_TRUE(input.IsEditing());

    // A link taps through; the window is repainted with the revision increased.
    urls.clear();
    at = CentreOf(controls[1]);
    const int revision = page().GetRevision();
    Down(at.x, at.y, 500);
    EXPECT_FALSE(input.IsEditing()); // the pen down closed the box
    Up(at.x, at.y, 50);
    EXPECT_EQ(urls, (std::vector<std::string>{"http://127.0.0.1:8080/below"}));
    // The box closed and the link followed changed what they paint, and the repaint moves it on once more.
    EXPECT_GE(page().GetRevision(), revision + 3);

    // A blocked control keeps the focus through the pen down; the tap then moves it.
    MControl& link = *page().GetRegion(controls[1])->GetActiveControl();
    link.SetFlag(1);
    at = CentreOf(controls[0]);
    Down(at.x, at.y, 500);
    EXPECT_EQ(page().GetFocusIndex(), controls[1]);
    Up(at.x, at.y, 50);
    EXPECT_EQ(page().GetFocusIndex(), controls[0]);
    link.SetFlag(0);

    // Enter on the input under the cursor opens the box too.
    input.ClosePopup();
    page().SetFocusIndex(controls[1]);
    const RECT box = page().GetRegion(controls[0])->GetBounds();
    SetCursor((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(input.IsEditing());
    input.ClosePopup();
    app.SetCurrentNotifySource(nullptr);
}

TEST_F(ServerPageView, ASidewaysStrokeGoesBackOrForward)
{
    struct Row
    {
        int n;
        int d;
        int dx; // view pixels, the pen's way
        DWORD every;
        UINT command; // 0: none
    };
    const Row rows[] = {
        {0, 14, -40, 20, WindowCommand::kBack},   // the pen to the left: back
        {0, 14, 40, 20, WindowCommand::kForward}, // to the right: forward
        {0, 14, -39, 20, 0},                      // 39 page pixels drag the page
        {1, 4, -30, 20, WindowCommand::kBack},    // 30 view pixels are 40 page pixels
        {1, 4, -29, 20, 0},
        {0, 14, -60, 510, 0}, // too slow
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.dx) + " at " + std::to_string(row.n) + " / " + std::to_string(row.d));
        ShowScalable(TextAndLinks, 240, row.n, row.d);
        const size_t before = sink.CallsOf("SendCommand").size();
        Down(150, 200);
        Move(150 + row.dx / 3, 201, row.every);
        Move(150 + row.dx, 202, row.every);
        Up(150 + row.dx, 202, row.every);
        const std::vector<std::string> sent = sink.CallsOf("SendCommand");
        if (!row.command)
        {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), RecordingUINotify::SendCommandLine(row.command, 0));
    }
}

TEST_F(ServerPageView, F2ShowsAWidePagesOverview)
{
    ShowScalable(TextAndLinks);
    EXPECT_FALSE(page().IsWideForOverview());
    EXPECT_EQ(Key(VK_F2), -1);
    ShowScalable(WideTextAndLinks, 480);
    ASSERT_TRUE(page().IsWideForOverview());
    page().SetHasSideBar(true); // with a side bar every other key is the bar's
    EXPECT_EQ(Key(VK_DOWN), -1);
    EXPECT_EQ(Key(VK_F2), 1);
    EXPECT_TRUE(page().IsOverviewView());
    page().SetHasSideBar(false);
    EXPECT_EQ(Key('5'), 1);
    EXPECT_EQ(sink.CallsOf("SendCommand").back(),
              RecordingUINotify::SendCommandLine(WindowCommand::kSwitchDisplayMode, 0));
}

TEST_F(ServerPageView, AFlingRunsOnBothAxesEndsAndASlowPaintCutsItShort)
{
    ShowScalable(
        [](MTypeSet& t)
        {
            for (int i = 0; i < 30; ++i)
                WideTextAndLinks(t);
        },
        480);
    page().SetScrollX(0);
    page().SetScrollY(0);
    Stroke(POINT{200, 250}, POINT{120, 100}, 5, 10); // up and to the left: the page goes down and right
    const int ticks = RunFling();
    EXPECT_GT(ticks, 1);
    EXPECT_LT(ticks, 2000); // it ended
    EXPECT_GT(page().GetScrollX(), 0);
    EXPECT_GT(page().GetScrollY(), 0);
    EXPECT_TRUE(view().GetFlingScroller().IsStopped());

    // A pen down stops a fling, and the stroke it begins drags the page although a step of the fling was
    // still due.
    Stroke(POINT{200, 250}, POINT{120, 100}, 5, 10);
    const int y = page().GetScrollY();
    Down(150, 250, 1);
    EXPECT_TRUE(view().GetFlingScroller().IsStopped());
    Move(150, 230, 10);
    Move(150, 200, 10);
    EXPECT_EQ(page().GetScrollY(), y + 50);
    Up(150, 200, 2000);
    RunFling();

    // Towards the ends: it stops there on both axes.
    page().SetScrollX(60);
    page().SetScrollY(100);
    Stroke(POINT{100, 100}, POINT{200, 280}, 3, 5);
    EXPECT_LT(RunFling(), 2000);
    EXPECT_EQ(page().GetScrollX(), 0);
    EXPECT_EQ(page().GetScrollY(), 0);
    EXPECT_TRUE(view().GetFlingScroller().IsStopped());

    // A paint that takes 161 ms or more stops the fling at its next step.
    page().AddRegion(std::make_unique<SlowRegion>());
    page().GetLastRegion()->SetBounds(0, 0, 10, 10000);
    Stroke(POINT{200, 250}, POINT{120, 100}, 5, 10);
    EXPECT_LE(RunFling(), 2);
    EXPECT_GE(view().GetPaintTime(), 161);
    EXPECT_TRUE(view().GetFlingScroller().IsStopped());
}

TEST_F(ServerPageView, TheScrollCommandsMoveInPagePixels)
{
    ShowScalable(
        [](MTypeSet& t)
        {
            for (int i = 0; i < 10; ++i)
                TextAndLinks(t);
        },
        240, 1, 4);
    page().SetScrollY(500);
    const int focus = page().GetFocusIndex();
    const int h = engine().GetViewHeight();
    ASSERT_EQ(h, 320 * 4 / 3);
    const int f = MUIApp::GetInstance().GetPageFontHeight();
    struct Row
    {
        UINT command;
        int y;
    };
    const Row rows[] = {
        {MViewEngine2::kQuarterDown, 560},   {MViewEngine2::kQuarterUp, 500},
        {MViewEngine2::kFocusNext, 500}, // no focus move
        {MViewEngine2::kFocusPrevious, 500}, {MViewEngine2::kPageDown, 500 - f + h},
        {MViewEngine2::kPageUp, 500},        {MViewEngine2::kScrollToY, 1000},
        {MViewEngine2::kTopOrEnd, 0},        {MViewEngine2::kTopOrEnd, page().GetMaxScrollY()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        Command(row.command, row.command == MViewEngine2::kScrollToY ? 1000 : 0);
        EXPECT_EQ(page().GetScrollY(), row.y);
    }
    EXPECT_EQ(page().GetFocusIndex(), focus);
}

TEST_F(ServerPageView, TheTiledServerPageViewPaintsTheSamePicture)
{
    struct Row
    {
        int n;
        int d;
    };
    for (const Row& row : {Row{0, 14}, Row{1, 14}, Row{3, 14}, Row{1, 4}})
    {
        SCOPED_TRACE(std::to_string(row.n) + " / " + std::to_string(row.d));
        ShowScalable(
            [](MTypeSet& t)
            {
                for (int i = 0; i < 8; ++i)
                {
                    TextAndLinks(t);
                    t.BeginBackground(0xE0F0FF, false);
                    t.AddText(u"A coloured block whose words wrap over the lines of the server page.");
                    t.EndBackground();
                    t.AddImage(u"http://127.0.0.1:8080/missing.gif", 90, 50, false, u"placeholder", false);
                }
            },
            240, row.n, row.d);
        for (const int y : {0, 13, 64, 200, page().GetMaxScrollY()})
        {
            SCOPED_TRACE("scroll y " + std::to_string(y));
            page().SetScrollY(y);
            ExpectSameAsDirect();
            for (const int index : Controls())
            {
                RECT visible;
                engine().GetVisibleRect(visible, &page());
                if (!page().GetRegion(index)->IntersectsRect(visible))
                    continue;
                SCOPED_TRACE("focus on region " + std::to_string(index));
                page().SetFocusIndex(index);
                ExpectSameAsDirect();
            }
        }
        // The tiles remember the reduction they show.
        EXPECT_EQ(MPageTileCache::GetInstance().TileAt(0, 0)->zoom,
                  row.n ? (row.d - row.n) * 100 / row.d : 100);
    }
}

} // namespace
} // namespace tovix::test
