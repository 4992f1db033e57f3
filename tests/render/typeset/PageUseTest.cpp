// A built page as the view engines and the commands use it: focus order over controls made of several
// regions, taps on wrapped links and image links, search, selection by drag, and copy.

#include "tests/render/typeset/TypesetFixture.h"

#include "render/page/MControl.h"
#include "render/page/MLinkControl.h"
#include "render/page/MStringRegion.h"

namespace tovix::test
{
namespace
{

// Builds small pages through the fixture and then drives the page object directly, as a view
// would: by region index for focus and copy, by point for taps and drags, and by a match range for
// search. Focus, tap and copy share the page of LinkPage, while search and drag build their own.
// Tests look a region up by its exact text and reach its neighbours by adding to that index, so a
// change to the order or the texts of LinkPage shifts what they check. Focus, selection and
// request address live in the page, so the steps within a test depend on their order.
class PageUse : public TypesetFixture
{
protected:
    // "Intro", a link of two runs, plain text, a wrapped link, an image link, a last link.
    static PagePtr LinkPage()
    {
        return Build(240,
                     [](MTypeSet& t)
                     {
                         t.AddText(u"Intro ");
                         t.BeginLink(u"http://127.0.0.1:8080/one", 0, false);
                         t.AddText(u"one ");
                         // The change of font ends the run, so the first link becomes two
                         // neighbouring regions, "one " and "link", under one control. The tests
                         // rely on the second being at the index of the first plus one.
                         t.BeginBold();
                         t.AddText(u"link");
                         t.PopFont();
                         t.EndLink();
                         t.AddText(u" and plain text between the links. ");
                         t.BeginLink(u"#two", 0, false);
                         t.AddText(u"A second link long enough to wrap over two lines");
                         t.EndLink();
                         // The break takes a region of its own, which puts the image two places
                         // after the wrapped link (second + 2 in the tests).
                         t.AddParagraphBreak();
                         t.BeginLink(u"img:http://127.0.0.1:8080/p.gif", 0, false);
                         t.AddImage(u"fullimg://127.0.0.1:8080/p.gif", 100, 40, false, u"", false);
                         t.EndLink();
                         t.AddLinkText(u"last", u"http://127.0.0.1:8080/last", true, -1);
                     });
    }

    // Gives the first region whose whole text matches, trailing blanks included ("one ", not
    // "one"), or -1. Callers use the result as an index unchecked, so a text changed in LinkPage
    // has to change in the lookups too.
    static int IndexOfText(MQZPage& page, const char* text)
    {
        for (int i = 0; i < page.GetRegionCount(); i++)
            if (Utf8(page.GetRegion(i)->GetText()) == text)
                return i;
        return -1;
    }
};

TEST_F(PageUse, FocusMovesFromControlToControl)
{
    PagePtr page = LinkPage();
    page->SetFocusIndex(-1);
    std::vector<int> order;
    // NextFocusIndex only answers where the focus would go. The loop has to set it there before
    // asking again, and a negative answer after the last control ends it.
    for (int index = page->NextFocusIndex(1); index >= 0; index = page->NextFocusIndex(1))
    {
        order.push_back(index);
        page->SetFocusIndex(index);
    }
    const int one = IndexOfText(*page, "one ");
    const int second = IndexOfText(*page, "A second link long enough to wrap over two lines");
    const int last = IndexOfText(*page, "last");
    // Four stops for five linked regions: the two runs of the first link count once. The assertion
    // also guards the reads of order[0] to order[3] below.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], one);
    EXPECT_EQ(order[1], second);
    EXPECT_EQ(page->GetRegion(order[2])->GetKind(), MRegion::kImage);
    EXPECT_EQ(order[3], last);
    // Backwards from the first run of the first link's neighbour: the link, not its second run.
    page->SetFocusIndex(second);
    EXPECT_EQ(page->NextFocusIndex(0), one + 1);
    // The step back from the wrapped link landed on the later run of the first link. From there
    // the answer is -1, since the earlier run belongs to the same control and is no stop of its
    // own.
    page->SetFocusIndex(one + 1);
    EXPECT_EQ(page->NextFocusIndex(0), -1);
    EXPECT_TRUE(page->FocusLast());
    EXPECT_EQ(page->GetFocusIndex(), last);
}

TEST_F(PageUse, TapsFindTheControlUnderThePen)
{
    PagePtr page = LinkPage();
    const int second = IndexOfText(*page, "A second link long enough to wrap over two lines");
    const auto* run = static_cast<const MStringRegion*>(page->GetRegion(second));
    ASSERT_TRUE(run->IsWrapped());
    struct Row
    {
        const char* where;
        POINT point;
        int found;
    };
    // The point 20 pixels left of the link's start is still on its first line but over the plain
    // text before it, which has no control, hence -1.
    const Row rows[] = {
        {"first line of the wrapped link", {run->GetX() + 5, run->GetY() + 5}, second},
        {"its last line", {run->LineLeft(1) + 5, run->LineTop(1) + 5}, second},
        {"left of it on its first line", {run->GetX() - 20, run->GetY() + 5}, -1},
        {"the image link", {10, page->GetRegion(second + 2)->GetY() + 10}, second + 2},
        {"nothing", {230, 300}, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(page->FindControlRegionAt(row.point), row.found);
    }
    // A control over an image link wins the tap.
    MRegion* image = page->GetRegion(second + 2);
    // A 20 by 20 region on the image's top left corner, carrying the text link's control. It goes
    // to the end of the page, so its index is the count less one. A point 30 pixels in misses it
    // and still finds the image; one 5 pixels in finds the new region.
    auto over = std::make_unique<MRegion>();
    over->SetBounds(image->GetX(), image->GetY(), 20, 20);
    over->SetControl(page->GetRegion(second)->GetControl());
    page->AddRegion(std::move(over));
    EXPECT_EQ(page->FindControlRegionAt(POINT{image->GetX() + 30, image->GetY() + 5}), second + 2);
    EXPECT_EQ(page->FindControlRegionAt(POINT{image->GetX() + 5, image->GetY() + 5}),
              page->GetRegionCount() - 1);
}

TEST_F(PageUse, SearchGoesOnFromTheLastMatch)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.AddText(u"fox one fox two");
                             t.AddParagraphBreak();
                             t.AddText(u"no match here");
                             t.AddParagraphBreak();
                             t.AddText(u"a last fox");
                         });
    // A fresh range starts the search at the top of the page. Each successful call moves the range
    // to the match, which is where the next call goes on.
    MSelectionRange match;
    std::vector<std::pair<int, int>> forward;
    while (page->FindText(u"fox", match, true))
        forward.emplace_back(match.startIndex, match.startOffset);
    // Pairs of region and offset: the breaks take indexes 1 and 3, so "a last fox" is region 4,
    // and its "fox" covers offsets 7 to 9.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 8}, {4, 7}};
    EXPECT_EQ(forward, expected);
    // The end offset is that of the match's last character, not one past it. The call that found
    // nothing left the last match in the range.
    EXPECT_EQ(match.endOffset, 9);
    // Backwards from the last match.
    match.startIndex = 4;
    match.startOffset = 7;
    std::vector<std::pair<int, int>> backward;
    while (page->FindText(u"fox", match, false))
        backward.emplace_back(match.startIndex, match.startOffset);
    // The match the search starts from is not reported again, so only the two in region 0 come
    // back, the later one first.
    const std::vector<std::pair<int, int>> back = {{0, 8}, {0, 0}};
    EXPECT_EQ(backward, back);
    MSelectionRange fresh;
    EXPECT_FALSE(page->FindText(u"", fresh, true));
}

TEST_F(PageUse, CopyTexts)
{
    PagePtr page = LinkPage();
    // The address already has a fragment, so the "#two" link must replace "#top" instead of being
    // appended to it.
    page->GetRequest().url = u"http://127.0.0.1:8080/page#top";
    struct Row
    {
        int mode;
        int focus;        // -1: as it is
        const char* text; // nullptr: false
    };
    const int one = IndexOfText(*page, "one ");
    const int second = IndexOfText(*page, "A second link long enough to wrap over two lines");
    // Rows run in order on one page, and a focus of -1 keeps what the row before set: mode 5 runs
    // with the first link focused. Mode 3 joins both runs of that link, and mode 2 fails on region
    // 0 because it is plain text.
    const Row rows[] = {
        {2, one, "http://127.0.0.1:8080/one"},
        {2, second, "http://127.0.0.1:8080/page#two"},
        {3, one, "one link"},
        {5, -1, "http://127.0.0.1:8080/page#top"},
        {6, second + 2, "http://127.0.0.1:8080/p.gif"},
        {2, 0, nullptr},
        {7, -1, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.mode) + " at " + std::to_string(row.focus));
        if (row.focus >= 0)
            page->SetFocusIndex(row.focus);
        CString out;
        EXPECT_EQ(page->GetCopyText(out, row.mode), row.text != nullptr);
        if (row.text)
        {
            EXPECT_EQ(Utf8(out), row.text);
        }
    }
    // Without a fragment in the page's address, the same link has to give the same result as
    // before.
    page->GetRequest().url = u"http://127.0.0.1:8080/page";
    page->SetFocusIndex(second);
    CString address;
    page->GetCopyText(address, 2);
    EXPECT_EQ(Utf8(address), "http://127.0.0.1:8080/page#two");
    CString all;
    page->GetCopyText(all, 0);
    // Mode 0 copies from the top of the page; 14 characters cover "Intro ", "one " and "link",
    // which shows that runs are joined with nothing between them.
    EXPECT_EQ(Utf8(all).substr(0, 14), "Intro one link");
}

TEST_F(PageUse, ADragSelectsFromCharacterToCharacter)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.AddText(u"first line of text");
                             t.AddLineBreak();
                             t.AddText(u"second line of text");
                         });
    const MRegion* first = page->GetRegion(0);
    const MRegion* second = page->GetRegion(2);
    // A reference into the page: the drag points written here are what ExtendSelection reads, and
    // it writes the resulting range back to the same object.
    MSelectionRange& selection = page->GetSelection();
    // From a character of the second run up to one of the first: the range runs from the upper character to
    // the lower one, with the line break between them.
    const POINT lower = {second->GetX() + 20, second->GetY() + 5};
    const POINT upper = {first->GetX() + 40, first->GetY() + 5};
    selection.dragStart = lower;
    selection.dragEnd = upper;
    selection.dragScrollX = selection.dragScrollY = 0;
    page->ExtendSelection();
    ASSERT_TRUE(selection.IsValid());
    const int from = static_cast<const MStringRegion*>(first)->OffsetAtPoint(upper);
    const int to = static_cast<const MStringRegion*>(second)->OffsetAtPoint(lower);
    // Both offsets must be past the first character, or a range that merely started at 0 would
    // pass.
    ASSERT_GT(from, 0);
    ASSERT_GT(to, 0);
    EXPECT_EQ(selection.startIndex, 0);
    EXPECT_EQ(selection.startOffset, from);
    EXPECT_EQ(selection.endIndex, 2);
    EXPECT_EQ(selection.endOffset, to);
    CString text;
    ASSERT_TRUE(page->GetSelectedText(text));
    // The end offset is inclusive, hence to + 1 characters of the lower run. The line break at
    // index 1 is copied as "\r\n".
    EXPECT_EQ(Utf8(text), Utf8(first->GetText().Mid(from)) + "\r\n" + Utf8(second->GetText().Left(to + 1)));
    // A drag over no character of the lower run ends at the end of its line.
    selection.dragStart = POINT{230, second->GetY() + 5};
    page->ExtendSelection();
    EXPECT_EQ(selection.endIndex, 2);
    // 230 lies right of the text, so the range ends on its last character: the text is 19
    // characters long and the offset 18.
    EXPECT_EQ(selection.endOffset, second->GetText().GetLength() - 1);
}

} // namespace
} // namespace tovix::test
