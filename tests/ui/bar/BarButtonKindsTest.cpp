// The bar buttons of particular bars: the clock's timing, the loading status's dots and progress (compared
// with pictures that must look the same), and the window list's rows with their close boxes.
#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MNotifyBarBtn.h"
#include "ui/bar/MTimeBtn.h"
#include "ui/bar/MWinListItemBtn.h"

#include "render/gfx/MFont.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/ui/bar/BarKit.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

class BarButtonKinds : public BarFixture
{
protected:
    void TearDown() override
    {
        // The application object outlives the test and may still point at this fixture's notify
        // member, so the pointer is cleared before that member is destroyed.
        MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
        BarFixture::TearDown();
    }

    // The button painted alone on a white surface.
    static std::vector<std::uint32_t> Picture(MBarBtn& button, bool active = false)
    {
        // The button gets the middle 32 of 40 rows, so the comparison also covers 4 rows of
        // background above and below it.
        return PaintAlone(button, SIZE{200, 40}, RECT{0, 4, 200, 36}, active);
    }

    // The status button's picture for the window's text, progress and dot count.
    std::vector<std::uint32_t> Status(LPCWSTR text, int progress, int dots)
    {
        // These values reach the picture only if the test has made notify the current source. A
        // new button for each picture starts the dot count afresh.
        notify.SetText(text);
        notify.SetProgress(progress);
        Held<MNotifyBarBtn> button(new MNotifyBarBtn);
        for (int dot = 0; dot < dots; ++dot)
            button->IncrementDots();
        return Picture(*button);
    }

    RecordingUINotify notify;
};

TEST_F(BarButtonKinds, ClockRepaintsHalfASecondIntoTheNextMinute)
{
    struct Row
    {
        int second;
        UINT delay;
    };
    // The delay is the rest of the minute plus 500 ms: at second 59 that is 1000 + 500 = 1500, and
    // at second 0 it is 60000 + 500. The extra half second puts the repaint after the minute has
    // changed.
    for (const Row& row : {Row{59, 1500}, Row{0, 60500}, Row{30, 30500}})
        EXPECT_EQ(MTimeBtn::GetClockDelay(row.second), row.delay) << row.second;
    // as wide as any time in the normal font
    Held<MTimeBtn> clock(new MTimeBtn);
    EXPECT_EQ(clock->GetFont(), MUIApp::GetInstance().GetNormalFont());
    SIZE expected = {};
    clock->GetFont()->MeasureString(expected, u"99:99");
    SIZE size = {};
    clock->GetSize(&size);
    // The button adds 8 pixels in all to the width of the text.
    EXPECT_EQ(size.cx, expected.cx + 8);
}

TEST_F(BarButtonKinds, StatusNeedsAWindow)
{
    Held<MBarBtn> nothing(new MBarBtn);
    const std::vector<std::uint32_t> blank = Picture(*nothing);
    // No source is set yet, so even with text and progress the button must look like a plain one
    // that has nothing to show.
    EXPECT_TRUE(Status(u"Загрузка", 40, 0) == blank);
    MUIApp::GetInstance().SetCurrentNotifySource(&notify);
    // With a source, something is painted even for an empty text and zero progress.
    EXPECT_FALSE(Status(u"", 0, 0) == blank);
}

TEST_F(BarButtonKinds, StatusProgressAndDots)
{
    MUIApp::GetInstance().SetCurrentNotifySource(&notify);
    struct Side
    {
        LPCWSTR text;
        int progress;
        int dots;
    };
    struct Row
    {
        const char* what;
        Side button;
        Side same;
        bool equal;
    };
    // Each row compares two pictures. The row with 40 against 100 must differ, which shows that
    // progress affects the picture and gives the equal rows their meaning. For the dots, 11 modulo
    // 8 leaves 3 and 8 modulo 8 leaves 0.
    const Row rows[] = {
        {"above 100 is full", {u"Загрузка", 150, 0}, {u"Загрузка", 100, 0}, true},
        {"negative is full", {u"Загрузка", -3, 0}, {u"Загрузка", 100, 0}, true},
        {"40 is not full", {u"Загрузка", 40, 0}, {u"Загрузка", 100, 0}, false},
        {"three dots", {u"Загрузка", 40, 3}, {u"Загрузка...", 40, 0}, true},
        {"dots count modulo 8", {u"Загрузка", 40, 11}, {u"Загрузка...", 40, 0}, true},
        {"eight dots are none", {u"Загрузка", 40, 8}, {u"Загрузка", 40, 0}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::vector<std::uint32_t> picture =
            Status(row.button.text, row.button.progress, row.button.dots);
        EXPECT_EQ(picture == Status(row.same.text, row.same.progress, row.same.dots), row.equal);
    }
}

// Gives the tests a visible list window and rows attached to it. The rows get plain pointers to
// the list and the images, which the fixture owns, so a row must not outlive the test body.
class WindowListRow : public BarButtonKinds
{
protected:
    void SetUp() override
    {
        BarButtonKinds::SetUp();
        list.reset(new MButtonBarWin);
        list->SetVisible(true);
    }

    Held<MWinListItemBtn> Row(bool current, int index)
    {
        Held<MWinListItemBtn> row(new MWinListItemBtn(list.get()));
        row->Init(u"Новости дня", nullptr, -1, nullptr);
        row->Setup(current, close.get(), pressedClose.get(), marker.get());
        row->SetIndex(index);
        row->SetRect(RECT{0, 0, 200, 32});
        return row;
    }

    Held<MButtonBarWin> list;
    std::unique_ptr<IImageObject> marker = SlotImage(69);
    std::unique_ptr<IImageObject> close = SlotImage(70);
    std::unique_ptr<IImageObject> pressedClose = SlotImage(71);
};

TEST_F(WindowListRow, PenOnTheCloseBoxAndTheBody)
{
    // The close box is a square as high as the row at its right end: 200 - 32 = 168, so x 184 is
    // its middle and x 100 lies in the body.
    constexpr POINT kClose = {184, 16};
    constexpr POINT kBody = {100, 16};
    struct Step
    {
        char what; // d down, m move, u up
        POINT point;
    };
    struct Case
    {
        const char* what;
        bool current;
        std::vector<Step> steps;
        int answer; // of the pen up
        std::vector<std::string> commands;
        bool listShown;
    };
    // A press counts only if the pen stays in the part where it went down. Leaving the close box
    // cancels the press even when the pen comes back, and the pen up then answers 0 with nothing
    // posted. A press on the current window's row posts nothing and hides the list instead, while
    // one on another window's row posts a command and leaves the list shown.
    const Case cases[] = {
        {"close box", false, {{'d', kClose}, {'u', kClose}}, 1, {"cmd 1283 0", "cmd 2586 0"}, true},
        {"out of the close box and back",
         false,
         {{'d', kClose}, {'m', kBody}, {'m', kClose}, {'u', kClose}},
         0,
         {},
         true},
        {"another window", false, {{'d', kBody}, {'u', kBody}}, 1, {"cmd 1026 0"}, true},
        {"the current window", true, {{'d', kBody}, {'u', kBody}}, 1, {}, false},
        {"from the body into the close box",
         false,
         {{'d', kBody}, {'m', kClose}, {'u', kClose}},
         0,
         {},
         true},
    };
    // An assertion, because the points used in the cases make sense only if the close box is where
    // they expect it.
    ASSERT_EQ(RectText(Row(false, 2)->GetCloseRect()), "[168,0 32x32]");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case with the current window hides the list, which all cases share, so it is shown
        // again each time.
        list->SetVisible(true);
        Held<MWinListItemBtn> row = Row(c.current, 2);
        int answer = -1;
        for (const Step& step : c.steps)
        {
            // Pen down and pen move answer 1 wherever they land; only the answer to the pen up
            // depends on the path taken.
            if (step.what == 'd')
                EXPECT_EQ(row->OnPenDown(step.point), 1);
            else if (step.what == 'm')
                EXPECT_EQ(row->OnPenMove(step.point), 1);
            else
                answer = row->OnPenUp(step.point);
        }
        EXPECT_EQ(answer, c.answer);
        // Taking the posted commands also empties the record, so the next case starts with none.
        EXPECT_EQ(TakePosted(), c.commands);
        EXPECT_EQ(list->IsVisible(), c.listShown);
        // Clearing the pressed state must clear the close box's pressed state too, whatever the
        // steps left behind.
        row->SetPressed(false);
        EXPECT_FALSE(row->IsClosePressed());
    }
}

TEST_F(WindowListRow, RowsAreTwoLinesHighAndHighlightedAlike)
{
    Held<MWinListItemBtn> row = Row(true, 0);
    SIZE size = {};
    row->GetSize(&size);
    // A row asks for no width of its own. Its height is two lines of the normal font, while the
    // bottom button is measured in the bold one.
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 2 * MUIApp::GetInstance().GetNormalFont()->GetHeight());
    Held<MWinListBottomBtn> bottom(new MWinListBottomBtn);
    bottom->Init(u"Закрыть все", nullptr, 0x50F, nullptr);
    bottom->GetSize(&size);
    EXPECT_EQ(size.cy, 2 * MUIApp::GetInstance().GetBoldFont()->GetHeight());

    // selected, pressed and in an active list: one highlight
    for (MBarBtn* button : {static_cast<MBarBtn*>(row.get()), static_cast<MBarBtn*>(bottom.get())})
    {
        SCOPED_TRACE(Utf8(button->GetText()));
        const std::vector<std::uint32_t> plain = Picture(*button);
        const std::vector<std::uint32_t> active = Picture(*button, true);
        // The active picture is the reference for the checks below. It must first differ from the
        // plain one, or they would pass for a button that shows no highlight at all.
        EXPECT_FALSE(plain == active);
        button->SetSelected(true);
        EXPECT_TRUE(Picture(*button) == active);
        // Each flag is cleared before the next is set, so selected and pressed are tested one at a
        // time.
        button->SetSelected(false);
        button->SetPressed(true);
        EXPECT_TRUE(Picture(*button) == active);
        button->SetPressed(false);
    }
    // a row without its close images paints nothing
    Held<MWinListItemBtn> bare(new MWinListItemBtn(list.get()));
    // Setup is not called for this row, so it never receives the images. It is painted as active
    // below, which shows that even the highlight is left out.
    bare->Init(u"Новости дня", nullptr, -1, nullptr);
    Held<MBarBtn> nothing(new MBarBtn);
    EXPECT_TRUE(Picture(*bare, true) == Picture(*nothing));
}

} // namespace
} // namespace tovix::test
