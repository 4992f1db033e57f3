// Button bars in their zones: docking and laying out a button set, the pen rules of pressing and activating,
// hidden bars, link-list buttons, and selection; the bars' dumps are compared with golden files.
#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MWindowZone.h"

#include "device/DeviceInfo.h"
#include "net/services/CDLinkList.h"
#include "net/services/MCDData.h"
#include "render/skin/MSkinImageTable.h"
#include "contracts/WindowCommands.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/Golden.h"
#include "tests/ui/bar/BarKit.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// The command bar's six buttons, and rows of the three types.
const MBtnRow kCommandRows[] = {
    {u"Меню", nullptr, 0xA21, 11, 0},     {u"主页", nullptr, 0x201, 12, 0},
    {u"Назад", nullptr, 0x207, 13, 0},    {u"Отправить", nullptr, 0x208, 14, 0},
    {u"Обновить", nullptr, 0x202, 18, 0}, {u"窗口", nullptr, 0xA1A, 15, 0},
};
// The columns are label, name, command, icon and type, with -1 for no command or no icon. Row 2 is
// the disabled one: it carries a name that an enabled button would post, so an empty queue after a
// tap on it means something.
const MBtnRow kTypeRows[] = {
    {u"Текст", nullptr, 0x10, 5, MBtnSet::kTypeTextOnly},
    {u"Папка", nullptr, 0x11, 5, 0},
    {u"Нет", u"ext:go:http://127.0.0.1/", -1, -1, MBtnSet::kTypeDisabled},
    {u"Ссылка", u"ext:go:http://127.0.0.1/", -1, -1, 0},
};

constexpr RECT kWindow = {0, 0, 240, 320};

// A bar that says which of its own handlers the zone reached, and can take clicks itself.
class RecordingBar : public MButtonBarWin
{
public:
    // Answers 1 where a zone without a bar answers 0, so the caller can tell that the tick
    // arrived. The id is written in decimal: 0x67 gives "timer 103".
    int OnTimer(INT_PTR id, UINT, INT_PTR) override
    {
        journal.push_back("timer " + std::to_string(id));
        return 1;
    }
    // The answer decides what follows a click: nonzero means the bar has dealt with it and the
    // button is not activated, 0 lets the button post its command or name.
    int OnButtonClicked(MBarBtn* button) override
    {
        journal.push_back("clicked " + Utf8(button->GetText()));
        return takesClicks;
    }
    LPCWSTR GetClassName() const override { return u"RecordingBar"; }

    std::vector<std::string> journal;
    int takesClicks = 0;
};

class ButtonBar : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        bar.reset(new RecordingBar);
        zone.reset(new MWindowZone(bar.get()));
    }

    // Sends the rows through the zone as a command, then lays the zone out, which gives the
    // buttons the rectangles that At reads. N comes from the array's type, so the count cannot
    // disagree with the rows. A failed ASSERT leaves only this helper; the test that called it
    // runs on.
    template <size_t N> void Show(const MBtnRow (&rows)[N], int side = MWindowView::kDockBottom)
    {
        bar->SetDockSide(side);
        const MBtnSet set = {rows, static_cast<int>(N)};
        ASSERT_EQ(zone->OnCommand(WindowCommand::kSetButtons, ArgumentFor<WindowCommand::kSetButtons>(&set),
                                  nullptr),
                  1);
        zone->Layout(kWindow, true);
    }

    // The centre of button index, on the screen.
    POINT At(int index)
    {
        // Read afresh on each call, since a layout or a new set can move the buttons. The index
        // must be a real one: GetButton answers null outside the range, and the result is
        // dereferenced here.
        RECT rect;
        bar->ContentRectToScreen(&rect, bar->GetButton(index)->GetRect());
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    std::string Dump() { return Utf8(zone->DumpZones()); }

    Held<RecordingBar> bar;
    // Declared after the bar and so destroyed before it: the zone is given a bare pointer to the
    // bar.
    Held<MWindowZone> zone;
};

TEST_F(ButtonBar, AnEmptyBarTakesItsEdgeAndTheTap)
{
    zone->Layout(kWindow, true);
    // The bar is 18 high without a single button, so its top is 320 - 18 = 302. The layout request
    // below ends at 303, one more than that top, so the two values are not interchangeable.
    EXPECT_EQ(RectText(*zone->GetRect()), "[0,302 240x18]");
    RECT request;
    zone->GetLayoutRect(&request);
    EXPECT_EQ(request.bottom, 303);
    // The point at 310 lies within 302 to 320 and is taken although no button is there; the one at
    // 300 lies above the bar and is not.
    EXPECT_EQ(zone->OnPenDown({100, 310}, nullptr), 1);
    EXPECT_EQ(zone->OnPenUp({100, 310}, nullptr), 1);
    EXPECT_EQ(zone->OnPenDown({100, 300}, nullptr), 0);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ButtonBar, CommandBarDocksAlongEachEdge)
{
    std::string dumps;
    // One bar goes through the sides in turn and the dumps are joined, so the golden file depends
    // on this order.
    for (int side : {MWindowView::kDockBottom, MWindowView::kDockTop, MWindowView::kDockLeft,
                     MWindowView::kDockRight, MWindowView::kDockNone})
    {
        Show(kCommandRows, side);
        dumps += Dump();
    }
    EXPECT_TRUE(MatchesGoldenText(dumps, "command-bar-docks.txt"));
}

TEST_F(ButtonBar, RowTypes)
{
    Show(kTypeRows);
    EXPECT_TRUE(MatchesGoldenText(Dump(), "row-types.txt"));
    // the disabled button takes the tap and does nothing
    EXPECT_EQ(zone->OnPenDown(At(2), nullptr), 1);
    EXPECT_FALSE(bar->GetButton(2)->IsPressed());
    EXPECT_EQ(zone->OnPenUp(At(2), nullptr), 1);
    EXPECT_TRUE(TakePosted().empty());
    // OnButtonClicked was not asked either, so a disabled button is ruled out before the bar has
    // its say on the click.
    EXPECT_TRUE(bar->journal.empty());
}

TEST_F(ButtonBar, PenRules)
{
    struct Step
    {
        char what;  // d down, m move, u up
        int button; // -1: above the bar, outside it
    };
    struct Row
    {
        const char* name;
        bool trackPen;
        std::vector<Step> steps;
        std::vector<std::string> posted;
    };
    // Button 1 has the command 0x201, which is 513, and button 3 has 0x208, which is 520. Leaving
    // the pressed button drops the press for good: coming back before lifting does not restore it,
    // whether the pen went to a neighbour or out of the bar. Without tracking the command goes out
    // on pen down, and lifting on the same button adds no second one.
    const Row rows[] = {
        {"tap", true, {{'d', 1}, {'m', 1}, {'u', 1}}, {"cmd 513 0"}},
        {"moved off, lifted elsewhere", true, {{'d', 1}, {'m', 2}, {'u', 2}}, {}},
        {"moved off and back", true, {{'d', 1}, {'m', 2}, {'m', 1}, {'u', 1}}, {}},
        {"out of the bar and back", true, {{'d', 1}, {'m', -1}, {'m', 1}, {'u', 1}}, {}},
        {"not tracking: down activates", false, {{'d', 3}, {'m', 4}, {'u', 3}}, {"cmd 520 0"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Show(kCommandRows);
        // The bar is the same one for all rows, so tracking is set in both directions and not left
        // as the row before had it.
        bar->SetTrackPen(row.trackPen);
        for (const Step& step : row.steps)
        {
            const POINT point = step.button < 0 ? POINT{100, 100} : At(step.button);
            // Down and up inside the bar answer 1 even after the press was cancelled: the answer
            // tells where the pen was, not whether a button was activated.
            if (step.what == 'd')
                EXPECT_EQ(zone->OnPenDown(point, nullptr), step.button < 0 ? 0 : 1);
            else if (step.what == 'm')
                EXPECT_EQ(zone->OnPenMove(point, nullptr), 0);
            else
                EXPECT_EQ(zone->OnPenUp(point, nullptr), step.button < 0 ? 0 : 1);
        }
        EXPECT_EQ(TakePosted(), row.posted);
        for (int index = 0; index < bar->GetButtonCount(); ++index)
            EXPECT_FALSE(bar->GetButton(index)->IsPressed()) << index;
        // For the row without tracking the test claims only that no button looks pressed, and
        // nothing about the bar's pressed button.
        if (row.trackPen)
        {
            EXPECT_EQ(bar->GetPressedButton(), nullptr);
        }
    }
}

TEST_F(ButtonBar, APressShowsAtTheNextPaint)
{
    Show(kCommandRows);
    // One surface serves every paint, so whatever a paint does not redraw stays from the one
    // before, and a button left looking pressed would differ from the idle picture.
    MDrawContext surface(kWindow);
    const auto paint = [&]
    {
        zone->Paint(&surface, nullptr);
        return Pixels(surface);
    };
    const std::vector<std::uint32_t> idle = paint();
    zone->OnPenDown(At(0), nullptr);
    const std::vector<std::uint32_t> pressed = paint();
    EXPECT_FALSE(pressed == idle);
    zone->OnPenMove(At(1), nullptr); // leaving the button cancels the press
    EXPECT_TRUE(paint() == idle);
    // SetPressedAt is followed by an Invalidate here, while the pen steps above show without one.
    // The result must equal the pen's own press pixel for pixel.
    bar->SetPressedAt(0, true);
    bar->Invalidate(false);
    EXPECT_TRUE(paint() == pressed);
}

TEST_F(ButtonBar, AClickTheBarTakesIsNotActivated)
{
    Show(kCommandRows);
    bar->takesClicks = 1;
    zone->OnPenDown(At(0), nullptr);
    zone->OnPenUp(At(0), nullptr);
    EXPECT_EQ(bar->journal, std::vector<std::string>{"clicked Меню"});
    EXPECT_TRUE(TakePosted().empty());
    // Taking the click stops the activation only; the press still ends when the pen is lifted.
    EXPECT_FALSE(bar->GetButton(0)->IsPressed());
}

TEST_F(ButtonBar, AHiddenBarGetsCommandsAndTicksButNoEdgeOrPen)
{
    Show(kCommandRows);
    bar->SetVisible(false);
    RECT request;
    zone->GetLayoutRect(&request);
    EXPECT_EQ(RectText(request), "[-1,-1 0x0]");
    EXPECT_EQ(zone->OnPenDown(At(0), nullptr), 0);
    EXPECT_EQ(zone->OnPenUp(At(0), nullptr), 0);
    EXPECT_EQ(zone->OnTimer(0x67, 501, 0, nullptr), 1);
    EXPECT_EQ(bar->journal, std::vector<std::string>{"timer 103"});
    // A set without rows is a valid order to empty the bar, unlike an empty link list, which keeps
    // the buttons.
    const MBtnSet none = {};
    EXPECT_EQ(
        zone->OnCommand(WindowCommand::kSetButtons, ArgumentFor<WindowCommand::kSetButtons>(&none), nullptr),
        1);
    EXPECT_EQ(bar->GetButtonCount(), 0);
    // A command or address that nobody took is answered with -1, which keeps it apart from an
    // answer of 0.
    EXPECT_EQ(zone->OnCommand(0x1802, 0, nullptr), -1);
    EXPECT_EQ(zone->OnUrl(u"ext:go:x", nullptr), -1);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ButtonBar, AZoneWithoutABarDoesNothing)
{
    Held<MWindowZone> empty(new MWindowZone(nullptr));
    empty->Layout(kWindow, true);
    RECT request;
    empty->GetLayoutRect(&request);
    EXPECT_EQ(RectText(request), "[-1,-1 0x0]");
    EXPECT_EQ(RectText(*empty->GetRect()), "[0,0 0x0]");
    EXPECT_EQ(empty->OnPenDown({1, 1}, nullptr), 0);
    EXPECT_EQ(empty->OnTimer(0x67, 501, 0, nullptr), 0);
    // The argument is 0 where a button set belongs; with no bar to hand it to, the zone answers -1
    // all the same.
    EXPECT_EQ(empty->OnCommand(WindowCommand::kSetButtons, 0, nullptr), -1);
    EXPECT_EQ(empty->OnUrl(u"x", nullptr), -1);
}

TEST_F(ButtonBar, LinkListButtons)
{
    const MRsBuf& picture = MSkinImageTable::GetInstance().GetEntry(12);
    // The length is passed explicitly because picture bytes can contain zeros, which would cut a
    // plain C string short.
    const std::string png(reinterpret_cast<const char*>(picture.m_data),
                          static_cast<size_t>(picture.m_length));
    const auto parse = [](const std::string& data)
    {
        CDLinkList links;
        MBufInputStream stream;
        SetStream(stream, data);
        // EXPECT and not ASSERT: a fatal assertion returns void, which a lambda with a result
        // cannot do.
        EXPECT_TRUE(links.Parse(stream));
        return links;
    };
    Show(kCommandRows);
    // an empty list keeps the buttons there are
    EXPECT_EQ(bar->SetButtonsFromLinkList(parse(LinkListData({})), u""), 0);
    EXPECT_EQ(bar->GetButtonCount(), 6);
    const CDLinkList links = parse(LinkListData({{"http://127.0.0.1:8080/n", "Новости", png},
                                                 {"ext:tel/10086", "Звонок", ""},
                                                 {"http://127.0.0.1:8080/m", "Почта", png}}));
    EXPECT_EQ(bar->SetButtonsFromLinkList(links, u"http://127.0.0.1:8080/m"), 1);
    // SetButtonsFromLinkList is called straight on the bar, without the layout that Show adds, and
    // At needs the new buttons in place.
    zone->Layout(kWindow, true);
    EXPECT_TRUE(MatchesGoldenText(Dump(), "link-list.txt"));
    zone->OnPenDown(At(0), nullptr);
    zone->OnPenUp(At(0), nullptr);
    // a hand-off runs as the text it is: the command that hands it to the phone asks first
    zone->OnPenDown(At(1), nullptr);
    zone->OnPenUp(At(1), nullptr);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"url http://127.0.0.1:8080/n", "url ext:tel/10086"}));
}

TEST_F(ButtonBar, ContentItemButtons)
{
    Show(kCommandRows);
    EXPECT_EQ(bar->SetButtonsFromContentItem(u"sl_side_bar", u""), 0); // no hub
    MCDData items;
    items.SetFolder(GetProgramDir() + u"\\CDDATA\\");
    // Declared after the items, so the hub goes first and its pointer to them stays good for its
    // whole life.
    FakeRunTimeHub hub;
    hub.contentItems = &items;
    EXPECT_EQ(bar->SetButtonsFromContentItem(u"sl_side_bar", u""), 0); // no item
    MBufInputStream record;
    // The name in the record has to match the one asked for. Its data holds one link, so one
    // button stands where there were six.
    SetStream(record, ItemRecord("sl_side_bar", "1", LinkListData({{"http://127.0.0.1/a", "А", ""}})));
    ASSERT_TRUE(items.OnRecord(record, MCDData::kItemRecord));
    EXPECT_EQ(bar->SetButtonsFromContentItem(u"sl_side_bar", u""), 1);
    ASSERT_EQ(bar->GetButtonCount(), 1);
    EXPECT_EQ(bar->GetButton(0)->GetName(), u"http://127.0.0.1/a");
    EXPECT_EQ(bar->GetButton(0)->GetText(), u"А");
}

TEST_F(ButtonBar, SelectionAndReplacing)
{
    const MBtnRow rows[] = {
        {u"a", u"ext:lp:a", -1, -1, 0},
        {u"b", u"ext:lp:b", -1, -1, 0},
        {u"c", u"ext:lp:c", 0x30, -1, 0},
    };
    Show(rows);
    // A button matches by its name or by its command, and -1 matches nothing: the first button
    // also has the command -1, yet this search finds index 1 and not 0. A null name leaves the
    // search to the command.
    EXPECT_EQ(bar->FindButton(u"ext:lp:b", -1), 1);
    EXPECT_EQ(bar->FindButton(nullptr, 0x30), 2);
    EXPECT_EQ(bar->FindButton(u"ext:lp:z", 0x31), -1);
    EXPECT_EQ(bar->GetButton(3), nullptr);
    EXPECT_EQ(bar->GetButton(-1), nullptr);

    bar->SetPressedAt(0, true);
    // Selecting also releases the pressed button, and a name that no button has clears the
    // selection instead of keeping index 1.
    bar->SelectByName(u"ext:lp:b");
    EXPECT_EQ(bar->GetSelectedIndex(), 1);
    EXPECT_FALSE(bar->GetButton(0)->IsPressed());
    bar->SelectByName(u"ext:lp:z");
    EXPECT_EQ(bar->GetSelectedIndex(), -1);

    bar->SetPressedAt(0, true);
    bar->SetPressedAt(2, true); // one pressed button at a time
    EXPECT_FALSE(bar->GetButton(0)->IsPressed());
    EXPECT_EQ(bar->GetPressedButton(), bar->GetButton(2));
    auto fresh = zentlib::MakeRef<MBarBtn>();
    fresh->Init(u"d", nullptr, 0x40, nullptr);
    // The bar takes the new button over and hands back the old one, which the returned reference
    // keeps alive for the text check below. The old button was the pressed one, so the bar has to
    // forget it along with the swap.
    const zentlib::RefPtr<MBarBtn> old = bar->ReplaceButton(2, std::move(fresh));
    ASSERT_TRUE(old);
    EXPECT_EQ(bar->GetPressedButton(), nullptr);
    EXPECT_EQ(old->GetText(), u"c");
    EXPECT_FALSE(bar->ReplaceButton(3, zentlib::MakeRef<MBarBtn>()));
    EXPECT_EQ(bar->FindButton(nullptr, 0x40), 2);
}

TEST_F(ButtonBar, EnsureVisibleScrollsATallColumn)
{
    const MBtnRow rows[] = {
        {u"1", nullptr, 1, -1, 0}, {u"2", nullptr, 2, -1, 0}, {u"3", nullptr, 3, -1, 0},
        {u"4", nullptr, 4, -1, 0}, {u"5", nullptr, 5, -1, 0}, {u"6", nullptr, 6, -1, 0},
    };
    Show(rows, MWindowView::kDockLeft);
    bar->SetRect(RECT{0, 0, 40, 60});
    const RECT& last = bar->GetButton(5)->GetRect();
    // The content ends 2 below the last button, which leaves room for the offset expected next:
    // the largest possible one is last.bottom + 2 - 60.
    bar->SetContentRect(RECT{0, 0, 40, last.bottom + 2});
    bar->EnsureVisible(5, false);
    // Scrolling down stops as soon as the button's bottom meets the lower edge of the 60-high
    // view; a button ending at 140 would give 80. Scrolling up stops when the button's top meets
    // the upper edge.
    EXPECT_EQ(bar->GetContentOffset().y, last.bottom - 60);
    bar->EnsureVisible(1, true);
    EXPECT_EQ(bar->GetContentOffset().y, bar->GetButton(1)->GetRect().top);
    bar->EnsureVisible(2, true); // already inside
    EXPECT_EQ(bar->GetContentOffset().y, bar->GetButton(1)->GetRect().top);
}

} // namespace
} // namespace tovix::test
