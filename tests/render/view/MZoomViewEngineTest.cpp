// The overview engine over a page three views wide: its scale and frame, the frame following the pen one for
// one in page pixels, taps and grabs that zoom in, swipes to the neighbouring page, the arrows from cell to
// cell; the tiled overview painting the same picture; and the arithmetic of pages millions of pixels wide.

#include "render/view/MPartZoomViewEngine.h"

#include "tests/render/view/TiledFixture.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"

namespace tovix::test
{
namespace
{

constexpr int kWideWidth = 720; // three views

// A region painting its rectangle in one colour: a server page's cell when asked.
class FilledRegion : public MRegion
{
public:
    FilledRegion(DWORD colour, int kind) : m_kind(kind) { m_brush.SetColor(colour); }
    int GetKind() const override { return m_kind; }
    void Paint(MDrawContext* surface, MRegionPaintInfo&) override { surface->FillRect(GetRect(), &m_brush); }

private:
    MBrush m_brush;
    int m_kind;
};

class Overview : public TiledFixture
{
protected:
    IViewEngine* MakeTiled() override { return new MPartZoomViewEngine(); }
    IViewEngine* MakeDirect() override { return new MZoomViewEngine(); }
    MZoomViewEngine& zoom() { return static_cast<MZoomViewEngine&>(engine()); }

    // A scalable page typeset three views wide, in overview mode, shown by the overview engine.
    MQZPage& ShowWide(int paragraphs = 240)
    {
        m_wide =
            Build(kWideWidth,
                  [paragraphs](MTypeSet& t)
                  {
                      for (int i = 0; i < paragraphs; ++i)
                      {
                          CString number;
                          number.Format(u"%d", i);
                          t.AddText(u"Paragraph " + number +
                                    u" of a page three views wide, with words enough to fill its width "
                                    u"from one side to the other.");
                          t.AddLinkText(u" Link " + number, u"http://127.0.0.1:8080/" + number, true, -1);
                          t.AddParagraphBreak();
                      }
                  });
        m_wide->SetScalable(true);
        m_wide->SetContentWidth(kWideWidth);
        m_wide->GetZoom().overview = 1;
        return Show(*m_wide);
    }
    MPageZoom& frame() { return page().GetZoom(); }

    PagePtr m_wide;
};

TEST_F(Overview, ScaleFrameAndScrollAreInOverviewPixels)
{
    ShowWide();
    EXPECT_EQ(page().GetViewWidth(), 240); // the page's view is the engine's
    EXPECT_EQ(zoom().ToPage(100), 300);
    EXPECT_EQ(zoom().ToView(300), 100);
    EXPECT_EQ(zoom().GetPageWidth(), 0);
    EXPECT_EQ(zoom().GetPageHeight(), page().GetContentHeight() / 3);
    RECT box;
    zoom().GetFrameRect(box);
    EXPECT_EQ(box.right - box.left, 720);
    EXPECT_EQ(box.bottom - box.top, 960);

    // SetScrollY in overview pixels: the frame at most the last full screen of a page taller than the
    // engine; never above the top.
    struct Row
    {
        int y;
        int frameY;
    };
    const int last = zoom().GetPageHeight() - 320;
    ASSERT_GT(last, 100);
    const Row rows[] = {{0, 0}, {10, 30}, {-5, 0}, {last, 3 * last}, {last + 50, 3 * last}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.y);
        EXPECT_TRUE(zoom().SetScrollY(row.y));
        EXPECT_EQ(frame().frameY, row.frameY);
        EXPECT_EQ(zoom().GetScrollY(), row.frameY / 3);
    }

    // A page whose reduced height is below the engine's is not held.
    ShowWide(3);
    ASSERT_LT(zoom().GetPageHeight(), 320);
    zoom().SetScrollY(200);
    EXPECT_EQ(frame().frameY, 600);
    sink.PaintNow(); // the paint keeps the frame on the page
    EXPECT_EQ(frame().frameY, 0);
}

TEST_F(Overview, TheFrameFollowsThePenOneForOneInPagePixels)
{
    ShowWide();
    page().SetScrollY(0);
    zoom().SetScrollY(100);
    sink.PaintNow();
    const int start = frame().frameY;
    ASSERT_EQ(start, 300);
    // Below the normal view's rectangle (the page's scroll y stays in the frame at its top): no grab.
    Down(120, 300);
    const POINT under = {zoom().ToPage(120), start + zoom().ToPage(300)};
    for (const int y : {290, 250, 200, 201, 120})
    {
        SCOPED_TRACE(y);
        Move(120, y, 100); // slowly: a lift within 300 ms of the pen down is a tap
        EXPECT_EQ(frame().frameY, start + zoom().ToPage(300 - y));
        // The page point under the pen stays under it.
        EXPECT_EQ(frame().frameY + zoom().ToPage(y), under.y);
    }
    Up(120, 120, 100);
    EXPECT_TRUE(page().IsOverviewView()); // a slow drag does not zoom in
}

TEST_F(Overview, ATapZoomsInAndSoDoesAGrabbedFrame)
{
    struct Row
    {
        const char* what;
        POINT at;
        DWORD held;
        bool leaves;
    };
    // The normal view's rectangle is the overview's top left 80 x 106 pixels.
    const Row rows[] = {
        {"a short tap", {200, 250}, 100, true},
        {"a long press elsewhere", {200, 250}, 400, false},
        {"a long press on the normal view", {40, 50}, 400, true},
        {"a short tap on the normal view", {40, 50}, 100, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ShowWide();
        page().SetScrollX(0);
        page().SetScrollY(0);
        sink.PaintNow();
        const DWORD before = GetTickCount();
        EXPECT_EQ(Down(row.at.x, row.at.y), 1);
        EXPECT_EQ(Up(row.at.x, row.at.y, row.held), 1);
        EXPECT_EQ(page().IsOverviewView(), !row.leaves);
        if (row.leaves)
        {
            // The normal view is centred on the point, in page pixels.
            EXPECT_EQ(page().GetScrollY(), std::max(0, 3 * row.at.y - 160));
            EXPECT_EQ(page().GetScrollX(), std::max(0, 3 * row.at.x - 120));
        }
        if (row.held < 300)
        {
            EXPECT_GE(GetTickCount() - before, row.held + 200); // shown for 200 ms before the zoom
        }
    }
}

TEST_F(Overview, ASwipeAsksForTheNeighbouringPageOnce)
{
    struct Row
    {
        const char* what;
        int dx;
        UINT command; // 0: none
    };
    const Row rows[] = {
        {"40 pixels left", -40, WindowCommand::kNextPage},
        {"40 pixels right", 40, WindowCommand::kPreviousPage},
        {"39 pixels left", -39, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ShowWide();
        sink.AnswerCommand(WindowCommand::kNextPage, 1);
        sink.AnswerCommand(WindowCommand::kPreviousPage, 1);
        const size_t before = sink.CallsOf("SendCommand").size();
        const int frameY = frame().frameY;
        Down(120, 250);
        Move(120 + row.dx / 2, 250, 20);
        Move(120 + row.dx, 250, 20);
        Move(120 + row.dx, 240, 20); // a swipe's stroke is over: nothing more is asked
        Up(120 + row.dx, 240, 20);
        const std::vector<std::string> sent = sink.CallsOf("SendCommand");
        if (!row.command)
        {
            EXPECT_EQ(sent.size(), before);
            EXPECT_EQ(frame().frameY, frameY + 30); // dragged instead
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), RecordingUINotify::SendCommandLine(row.command, 0));
        EXPECT_EQ(frame().frameY, frameY);
    }
}

TEST_F(Overview, TheArrowsMoveFromCellToCell)
{
    ShowWide();
    // Cells of a server page, 60 pixels wide, in a row under the top of the page.
    page().AddRegion(std::make_unique<FilledRegion>(0xCCDDEE, MRegion::kServerCell));
    page().GetLastRegion()->SetBounds(30, 200, 60, 100);
    page().AddRegion(std::make_unique<FilledRegion>(0xCCDDEE, MRegion::kServerCell));
    page().GetLastRegion()->SetBounds(75, 0, 60, 600);
    page().SetScrollX(0);
    page().SetScrollY(0);
    struct Row
    {
        int key;
        int x;
        int y;
    };
    const Row rows[] = {
        {VK_RIGHT, 30, 0},  // the cell 30 pixels on, below the view's middle
        {VK_RIGHT, 75, 0},  // the next one, 45 on
        {VK_RIGHT, 135, 0}, // none within 50: 60 on
        {VK_LEFT, 75, 0},   // none within 50 to the left: 60 back
        {VK_LEFT, 30, 0},   // the cell 45 to the left
        {VK_DOWN, 30, 60},  // 60 down
        {VK_UP, 30, 0},     // and up
        {VK_UP, 30, 0},     // not above the top
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Key(row.key), 1);
        EXPECT_EQ(page().GetScrollX(), row.x);
        EXPECT_EQ(page().GetScrollY(), row.y);
    }
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_FALSE(page().IsOverviewView());
    EXPECT_EQ(Key('A'), -1);
}

TEST_F(Overview, TheTiledOverviewPaintsTheSamePicture)
{
    ShowWide();
    for (const int y : {0, 1, 7, 32, 33, 100, 250, zoom().GetPageHeight(), 40})
    {
        SCOPED_TRACE("overview y " + std::to_string(y));
        zoom().SetScrollY(y);
        ExpectSameAsDirect();
    }
    // Dragged and grabbed frames too.
    Down(120, 300);
    Move(120, 211);
    ExpectSameAsDirect();
    Up(120, 211, 500);
    Down(30, 40);
    Move(60, 90);
    ExpectSameAsDirect();
}

TEST_F(Overview, PagesMillionsOfPixelsWideKeepTheirArithmetic)
{
    struct Row
    {
        int contentWidth;
        int markerX; // a marker a fifth of the page wide at this page x
        int shownX;  // where the overview shows it
    };
    const Row rows[] = {
        {720, 240, 80},
        {100000, 50000, 120},
        {50000000, 25000000, 120},
        {2000000000, 1000000000, 120},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.contentWidth);
        PagePtr page = NewPage(240, 320);
        page->SetScalable(true);
        page->AddRegion(std::make_unique<FilledRegion>(0x20A040, MRegion::kServerCell));
        page->GetLastRegion()->SetBounds(row.markerX, row.contentWidth / 100, row.contentWidth / 5,
                                         row.contentWidth / 20);
        page->SetContentWidth(row.contentWidth);
        page->SetContentHeight(row.contentWidth / 2);
        page->GetZoom().overview = 1;
        Show(*page);
        EXPECT_EQ(zoom().ToPage(200), static_cast<int>(200LL * row.contentWidth / 240));
        EXPECT_EQ(zoom().ToView(row.markerX), row.shownX);
        EXPECT_EQ(zoom().GetPageHeight(), 120);
        EXPECT_TRUE(zoom().SetScrollY(60));
        EXPECT_EQ(zoom().GetScrollY(), 60);
        EXPECT_TRUE(zoom().SetScrollY(0));
        // The marker is painted where the scale puts it, by both painters.
        const std::vector<std::uint32_t> tiled = Picture(engine());
        const std::vector<std::uint32_t> painted = Picture(direct());
        ExpectSamePixels(tiled, painted);
        const int y = zoom().ToView(row.contentWidth / 100) + 1;
        EXPECT_EQ(painted[static_cast<size_t>(y) * 240 + row.shownX + 1], 0x20A040u);
        EXPECT_NE(painted[static_cast<size_t>(y) * 240 + row.shownX - 2], 0x20A040u);
        sink.SetPage(nullptr);
    }
}

} // namespace
} // namespace tovix::test
