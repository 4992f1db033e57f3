/*
 * Checks how a zone list passes events to its children, paints them, finds them by name and shares
 * out their references. The fixture fills one MZoneView with three recording zones that write each
 * call they get into a shared journal. A test sets the zones' answers or rectangles, calls the
 * list and compares both the result and the journal, so it sees who was asked, in what order, and
 * where the search stopped. Deletions are written there too, which lets the ownership tests tell a
 * released zone from one that is still held.
 */
#include "render/zone/MZoneList.h"
#include "render/zone/MZoneView.h"

#include "contracts/AppTimers.h"
#include "platform/win/WinMessages.h"
#include "tests/render/zone/ZoneKit.h"
#include "tests/support/RecordingUINotify.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovix::test
{
namespace
{

// Three zones "a", "b", "c" in one list, added in that order.
class ZoneListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char16_t* name : {u"a", u"b", u"c"})
        {
            // A new zone starts with one reference. AdoptRef passes that one to the list without
            // adding another, so the raw pointer kept in zones owns nothing.
            auto* zone = new RecordingZone(name, &journal);
            zone->Fix({0, 0, 100, 100});
            zones.push_back(zone);
            list.AddZone(zentlib::AdoptRef(zone));
        }
    }

    // Declared before the list because members are destroyed in reverse order: the zones write
    // "deleted" here while the list goes down.
    Journal journal;
    RecordingUINotify notify;
    MZoneView list;
    // Borrowed pointers in the order a, b, c. An entry dangles as soon as the last reference to
    // its zone is gone.
    std::vector<RecordingZone*> zones;
};

// Pen, timer and query events go from the first child to the last until one answers non-zero (the list then
// answers 1); commands and command texts until one answers other than -1 (that is the list's answer).
TEST_F(ZoneListTest, EventsGoFirstToLastUntilOneIsTaken)
{
    struct Row
    {
        const char* event;
        std::function<LRESULT(MZoneList&, IUINotify*)> send;
        int a, b, c; // what each child answers (takes for pen, timer and queries; handles for commands)
        Journal asked;
        LRESULT answer;
    };
    const auto pen = [](MZoneList& l, IUINotify* n) { return LRESULT{l.OnPenDown({5, 5}, n)}; };
    const auto command = [](MZoneList& l, IUINotify* n)
    { return l.OnCommand(IDisplayZone::kKeyDown, VK_DOWN, n); };
    // The same -1 means two things: in the timer row it is non-zero, so b has taken the event and
    // the list answers 1, not -1; in the command rows it means not handled and the search goes on.
    // The journal shows the command number in decimal and leaves out the key.
    const Row rows[] = {
        {"pen taken by the second", pen, 0, 7, 1, {"a:PenDown", "b:PenDown"}, 1},
        {"pen taken by none", pen, 0, 0, 0, {"a:PenDown", "b:PenDown", "c:PenDown"}, 0},
        {"pen up",
         [](MZoneList& l, IUINotify* n) {
             return LRESULT{l.OnPenUp({5, 5}, n)};
         },
         1,
         1,
         1,
         {"a:PenUp"},
         1},
        {"pen move",
         [](MZoneList& l, IUINotify* n) {
             return LRESULT{l.OnPenMove({5, 5}, n)};
         },
         0,
         0,
         1,
         {"a:PenMove", "b:PenMove", "c:PenMove"},
         1},
        {"timer",
         [](MZoneList& l, IUINotify* n) { return LRESULT{l.OnTimer(AppTimer::kScrollRepeat, 200, 0, n)}; },
         0,
         -1,
         0,
         {"a:OnTimer", "b:OnTimer"},
         1},
        {"query A",
         [](MZoneList& l, IUINotify*) { return LRESULT{l.QueryA(1, 2)}; },
         0,
         0,
         0,
         {"a:QueryA", "b:QueryA", "c:QueryA"},
         0},
        {"query B",
         [](MZoneList& l, IUINotify*) { return LRESULT{l.QueryB(1, 2)}; },
         0,
         0,
         1,
         {"a:QueryB", "b:QueryB", "c:QueryB"},
         1},
        {"command nobody handles",
         command,
         -1,
         -1,
         -1,
         {"a:Command 2565", "b:Command 2565", "c:Command 2565"},
         -1},
        {"command answered 0 stops the search", command, -1, 0, 1, {"a:Command 2565", "b:Command 2565"}, 0},
        {"command answered 1 by the first", command, 1, -1, -1, {"a:Command 2565"}, 1},
        {"command text",
         [](MZoneList& l, IUINotify* n) { return l.OnUrl(u"ext:div:d1:show", n); },
         -1,
         -1,
         5,
         {"a:Url ext:div:d1:show", "b:Url ext:div:d1:show", "c:Url ext:div:d1:show"},
         5},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.event);
        const int answers[] = {row.a, row.b, row.c};
        // Both fields get the row's number, since a zone reads takes for pen, timer and query
        // events and handles for commands and texts.
        for (size_t i = 0; i < zones.size(); ++i)
            zones[i]->takes = zones[i]->handles = answers[i];
        journal.clear();
        EXPECT_EQ(row.send(list, &notify), row.answer);
        EXPECT_EQ(journal, row.asked);
    }
}

TEST_F(ZoneListTest, PaintsFromTheLastToTheFirstSoTheFirstLiesOnTop)
{
    MDrawContext surface(RECT{0, 0, 100, 100});
    journal.clear();
    list.Paint(&surface, &notify);
    EXPECT_EQ(journal, (Journal{"c:Paint", "b:Paint", "a:Paint"}));
}

TEST_F(ZoneListTest, AnEmptyListTakesNothing)
{
    MZoneView empty;
    // The answers are those for "nobody took it": 0 for pen and timer, but -1 for commands and
    // texts, where 0 would count as handled.
    EXPECT_EQ(empty.OnPenDown({1, 1}, &notify), 0);
    EXPECT_EQ(empty.OnTimer(1, 10, 0, &notify), 0);
    EXPECT_EQ(empty.OnCommand(IDisplayZone::kKeyDown, 13, &notify), -1);
    EXPECT_EQ(empty.OnUrl(u"x", &notify), -1);
    EXPECT_EQ(empty.FindZone(u"a"), nullptr);
}

// A plain zone swallows the pen inside its rectangle only: the right column and bottom row are outside.
TEST_F(ZoneListTest, APlainZoneTakesThePenInsideItsRectangle)
{
    // takes is still -1 from the zone's construction, so PenDown falls back to the rectangle test
    // of IDisplayZone. The empty rectangles keep b and c from taking a point that a refused.
    zones[0]->Fix({10, 10, 20, 20});
    zones[1]->Fix({0, 0, 0, 0});
    zones[2]->Fix({0, 0, 0, 0});
    const struct
    {
        POINT point;
        int taken;
    } rows[] = {{{10, 10}, 1}, {{19, 19}, 1}, {{20, 15}, 0}, {{15, 20}, 0}, {{9, 15}, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.point.x) + "," + std::to_string(row.point.y));
        EXPECT_EQ(list.OnPenDown(row.point, &notify), row.taken);
    }
}

TEST_F(ZoneListTest, FindsADirectChildByItsExactName)
{
    auto* inner = new MZoneView;
    inner->SetName(u"inner");
    // "deep" is a grandchild of the list: the search looks at the list's own children and does not
    // go down into "inner".
    inner->AddZone(zentlib::MakeRef<RecordingZone>(u"deep", &journal));
    list.AddZone(zentlib::AdoptRef(inner));
    EXPECT_EQ(list.FindZone(u"b"), zones[1]);
    EXPECT_EQ(list.FindZone(u"inner"), inner);
    EXPECT_EQ(list.FindZone(u"B"), nullptr);
    EXPECT_EQ(list.FindZone(u"deep"), nullptr);
    EXPECT_EQ(list.FindZone(u""), nullptr);
    EXPECT_EQ(list.FindZone(nullptr), nullptr);
}

// The list holds one reference a child: AddZone takes the caller's, RemoveZone hands it back, the list's end
// releases what it still holds.
TEST_F(ZoneListTest, HoldsOneReferenceToEachChild)
{
    RecordingZone* b = zones[1];
    EXPECT_EQ(b->GetOwner(), &list);
    zentlib::RefPtr<IDisplayZone> back = list.RemoveZone(b);
    EXPECT_EQ(back.Get(), b);
    // Removing a zone that is no longer in the list gives an empty reference and changes nothing.
    EXPECT_FALSE(list.RemoveZone(b));
    EXPECT_EQ(b->GetOwner(), nullptr);
    EXPECT_EQ(list.GetZoneCount(), 2);
    // The gap is closed: c moves from index 2 to 1.
    EXPECT_EQ(list.GetZoneAt(1), zones[2]);
    EXPECT_EQ(b->AddRef(), 2); // the caller's reference and this one: the list holds none now
    b->Release();

    EXPECT_EQ(list.AddZone(back), 1); // a copy: somebody else keeps it alive past the list
    EXPECT_EQ(list.AddZone(nullptr), 0);
    journal.clear();
    list.RemoveAllZones();
    EXPECT_EQ(list.GetZoneCount(), 0);
    // b is missing here because back still holds it; a and c had only the list's reference.
    EXPECT_EQ(journal, (Journal{"a:deleted", "c:deleted"}));
    EXPECT_EQ(b->GetOwner(), nullptr);
    // AddRef answers the new count: back's reference plus this one makes 2, and the Release below
    // returns it to 1.
    EXPECT_EQ(b->AddRef(), 2);
    EXPECT_EQ(b->Release(), 1);
    back.Reset();
    EXPECT_EQ(journal.back(), "b:deleted");
}

TEST_F(ZoneListTest, DetachAsksTheOwnerAndAZoneWithoutOneAnswersZero)
{
    RecordingZone* a = zones[0];
    zentlib::RefPtr<IDisplayZone> back = a->Detach();
    EXPECT_EQ(back.Get(), a);
    EXPECT_EQ(list.GetZoneCount(), 2);
    // Calling a is still valid, as back keeps it alive until the Reset below.
    EXPECT_FALSE(a->Detach()); // no owner any more
    EXPECT_EQ(list.GetZoneCount(), 2);
    back.Reset();
    EXPECT_EQ(journal.back(), "a:deleted");
}

TEST_F(ZoneListTest, DestroyingTheListReleasesItsChildren)
{
    journal.clear();
    {
        // The inner scope ends the list before the journal is read. The nested view writes nothing
        // itself, but its end releases y, after x because it was added second.
        MZoneView other;
        other.AddZone(zentlib::MakeRef<RecordingZone>(u"x", &journal));
        auto* nested = new MZoneView;
        nested->AddZone(zentlib::MakeRef<RecordingZone>(u"y", &journal));
        other.AddZone(zentlib::AdoptRef(nested));
    }
    EXPECT_EQ(journal, (Journal{"x:deleted", "y:deleted"}));
}

} // namespace
} // namespace tovix::test
