// The tag handler: markup documents typeset into pages, compared as golden region dumps at 240 pixels, and
// the rules of its links, fields and styles.

#include "tests/markup/handler/TagHandlerFixture.h"

#include "markup/deck/IScriptTask.h"
#include "markup/deck/MWAPScriptTag.h"
#include "render/page/MHtmlSelect.h"
#include "platform/kernel/Kernel.h"
#include "tests/markup/reader/MarkupDocuments.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <string>

namespace tovix::test
{
namespace
{

// The dump's lines after its title: events, timer, requests.
std::string AfterTitle(const std::string& dump)
{
    // The leading newline ties the match to the start of a line. The second search starts past
    // that newline and finds the end of the title's own line, so a dump ending in a title line and
    // "timer 5000 ms" gives just the timer line. A dump without a title comes back whole.
    const size_t title = dump.find("\ntitle ");
    return title == std::string::npos ? dump : dump.substr(dump.find('\n', title + 1) + 1);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One decision or rule of the handler: a piece of markup, a part its page dump must hold and one it must not.
struct RuleCase
{
    const char* markup;
    const char* present;
    // Null when the row has nothing to rule out.
    const char* absent;
};

class TagHandler : public TagHandlerFixture
{
protected:
    // The array is taken by reference so that its length is deduced from the table. Each row is
    // typeset as a document of its own, with a new deck and handler, so no style or field carries
    // over from one row to the next. The parts are looked for in the page's region dump, which
    // leaves out the events and requests that DumpDocument adds.
    template <size_t N> void CheckRules(const RuleCase (&cases)[N])
    {
        for (const RuleCase& row : cases)
        {
            SCOPED_TRACE(row.markup);
            PagePtr page = TypesetDocument(row.markup);
            const std::string dump = Dump(*page);
            EXPECT_TRUE(Contains(dump, row.present)) << dump;
            if (row.absent)
            {
                EXPECT_FALSE(Contains(dump, row.absent)) << dump;
            }
        }
    }
};

TEST_F(TagHandler, DocumentsBecomeTheirPages)
{
    const struct
    {
        const char* document;
        const char16_t* linkedSheet;
        // Left empty, the deck keeps the card it has current after reading.
        const char16_t* card = u"";
        const char* golden = nullptr; // the document's name with "-240.txt" in place of its extension
    } cases[] = {
        {"deck-tasks.wml", u"p { color: #00008b }"},
        {"deck-tasks.wml", u"", u"wait", "deck-tasks-wait-240.txt"},
        {"handler-text.html", u""},
        {"handler-lists.html", u""},
        {"handler-links.html", u""},
        {"handler-forms.html", u""},
        {"handler-tables.html", u""},
        {"handler-css.html", u""},
        {"handler-malformed.html", u""},
        {"xhtml-mp.html", u"body { margin: 2px } .hl { background-color: #ffffcc } td { color: #00f }"},
        // A real page: nested layout tables with fills, link lists, images, a search form.
        {"libxslt-index.html", u""},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.document);
        const std::string name = row.document;
        PagePtr page = TypesetDocument(ReadMarkupDocument(name), 240, row.linkedSheet, row.card);
        // "handler-text.html" gives "handler-text-240.txt". The second "deck-tasks.wml" row names
        // its own file because the derived name, "deck-tasks-240.txt", already belongs to the
        // first row's card.
        const std::string golden = row.golden ? row.golden : name.substr(0, name.rfind('.')) + "-240.txt";
        EXPECT_TRUE(MatchesGoldenText(DumpDocument(*page), golden));
    }
}

TEST_F(TagHandler, LinksKeepExtTextsAndHandTelephoneNumbersToThePhone)
{
    // The expected parts include the closing quote of the address, so they match it to its end:
    // "tel:+79001234567" must become exactly "ext:tel/+79001234567". In the last row the newline
    // right after "14px" shows that neither a colour nor a link target follows the text.
    const RuleCase cases[] = {
        // "ext:" texts stay as the page wrote them; whether one runs is judged when it is activated.
        {"<a href=\"ext:go:local:http://127.0.0.1:8080/a\">x</a>",
         "-> \"ext:go:local:http://127.0.0.1:8080/a\"", nullptr},
        {"<a href=\"ext:setting:clear\">x</a>", "-> \"ext:setting:clear\"", nullptr},
        // Telephone links become the phone hand-off, which asks before it dials.
        {"<a href=\"tel:+79001234567\">x</a>", "-> \"ext:tel/+79001234567\"", "tel:+"},
        {"<a href=\"wtai://wp/mc;112\">x</a>", "-> \"ext:tel/112\"", "wtai"},
        // Only at the start of the address.
        {"<a href=\"page.html?tel:1\">x</a>", "-> \"http://127.0.0.1:8080/dir/page.html?tel:1\"", "ext:tel"},
        {"<a href=\"next.html\">x</a>", "-> \"http://127.0.0.1:8080/dir/next.html\"", nullptr},
        // A link without an address is plain text.
        {"<a>x</a>", "\"x\" 14px\n", "->"},
    };
    CheckRules(cases);
}

TEST_F(TagHandler, FieldsReadTheirAttributes)
{
    // The type is matched in any case ("CHECKBOX"), but the value of "checked" is not: "checked"
    // or the bare attribute ticks the box, "CHECKED" does not. An unknown type falls back to a
    // text input that still reads its size. The password shows one star for each character, so
    // "ab" dumps as "**". "ivalue" counts options from 1 while the dump counts from 0, so "2;3"
    // selects 1 and 2, and the field's value is that of the first of them, "b".
    const RuleCase cases[] = {
        {"<textarea name=\"t\" rows=\"5\">x</textarea>", "rows 5", nullptr},
        {"<textarea name=\"t\" row=\"5\">x</textarea>", "rows 3", "rows 5"}, // the default without "rows"
        {"<input type=\"checkbox\" name=\"c\"/>", "control check field 2 \"c\"", " checked"},
        {"<input type=\"CHECKBOX\" name=\"c\" checked=\"checked\"/>", "control check field 2 \"c\" checked",
         nullptr},
        {"<input type=\"checkbox\" name=\"c\" checked/>", "control check field 2 \"c\" checked", nullptr},
        {"<input type=\"radio\" name=\"r\" checked=\"CHECKED\"/>", "control check field 3 \"r\"", " checked"},
        {"<input type=\"password\" name=\"p\" value=\"ab\"/>", "\"p\" = \"**\" rows 1 size -1 password",
         nullptr},
        {"<input type=\"weird\" name=\"w\" size=\"4\"/>", "control input field 0 \"w\" = \"\" rows 1 size 4",
         nullptr},
        {"<select name=\"s\" multiple=\"true\"><option>a</option></select>", "options 1 multiple", nullptr},
        {"<select name=\"s\" multiple=\"false\"><option>a</option></select>", "options 1", "multiple"},
        {"<select iname=\"i\" ivalue=\"2;3\" "
         "multiple=\"true\"><option>a</option><option>b</option><option>c</option>"
         "</select>",
         "\"i\" = \"b\" options 3 multiple selected 1,2", nullptr},
    };
    CheckRules(cases);
}

TEST_F(TagHandler, MetaRefreshesAndCardEventsSetThePagesTimerAndEvents)
{
    // A refresh waits in seconds, so "5" gives 5000 ms, while a card's timer counts tenths, so
    // "30" gives 3000 ms. A refresh without an address goes back to the page itself, and its wait
    // of 1 comes out as 2000 ms. The cap, 2147483000, is the largest whole number of seconds in
    // milliseconds that fits a signed 32-bit integer. A wait of 0, a wait that is no number, or
    // "refresh" given as a name sets nothing.
    const struct
    {
        const char* markup;
        const char* events; // the dump's lines after the title
    } cases[] = {
        {"<meta http-equiv=\"Refresh\" content=\"5; URL=http://127.0.0.1:8080/next.html\"/>",
         "ontimer \"http://127.0.0.1:8080/next.html\"\ntimer 5000 ms\n"},
        {"<meta http-equiv=\"refresh\" content=\"3;url='later.html'\"/>",
         "ontimer \"later.html\"\ntimer 3000 ms\n"},
        {"<meta http-equiv=\"refresh\" content=\"1\"/>",
         "ontimer \"http://127.0.0.1:8080/dir/page.html\"\ntimer 2000 ms\n"},
        // The longest wait a page gets is about 24 days.
        {"<meta http-equiv=\"refresh\" content=\"99999999; url=x\"/>",
         "ontimer \"x\"\ntimer 2147483000 ms\n"},
        {"<meta http-equiv=\"refresh\" content=\"0; url=now.html\"/>", ""},
        {"<meta http-equiv=\"refresh\" content=\"soon\"/>", ""},
        {"<meta name=\"refresh\" content=\"5; url=x\"/>", ""},
        {"<wml><card id=\"c\" onenterforward=\"a%20b.wml\" ontimer=\"http://127.0.0.1:8080/t%20x\" "
         "onenterbackward=\"http://127.0.0.1:8080/b%20y\"><timer value=\"30\"/><p>x</p></card></wml>",
         "onenterforward \"http://127.0.0.1:8080/dir/a b.wml\"\nonenterbackward \"http://127.0.0.1:8080/b "
         "y\"\n"
         "ontimer \"http://127.0.0.1:8080/t%20x\"\ntimer 3000 ms\n"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.markup);
        PagePtr page = TypesetDocument(std::string(row.markup) + "<br/>");
        const std::string dump = DumpDocument(*page);
        // The whole remainder is compared, so an empty expectation also rules out stray events,
        // timers and requests.
        EXPECT_EQ(AfterTitle(dump), row.events);
    }
}

TEST_F(TagHandler, TheCardsTasksReachThePagesActionWithTheirAddressesResolved)
{
    // The page owns the script action, so it has to stay alive for as long as the tasks found
    // below are used.
    PagePtr page = TypesetDocument(ReadMarkupDocument("deck-tasks.wml"));
    const IScriptTask* login = scriptAction->FindTask(u"ext:script:cardlogin:task7");
    ASSERT_NE(login, nullptr);
    // Asserted rather than expected, because the casts to MWAPGoTask below are valid only for a
    // task of this kind.
    ASSERT_EQ(login->GetKind(), IScriptTask::kGo);
    EXPECT_EQ(Utf8(static_cast<const MWAPGoTask*>(login)->GetHref()), "http://127.0.0.1:8080/dir/login.wml");
    // The template card's tasks are handed to the page beside those of the current card, under the
    // template's own name.
    const IScriptTask* back = scriptAction->FindTask(u"ext:script:cardtemplate:task0");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), IScriptTask::kPrev);
    EXPECT_NE(scriptAction->FindTask(u"ext:script:cardlogin:task2"), nullptr);
    EXPECT_EQ(scriptAction->FindTask(u"ext:script:cardwait:task9"), nullptr); // another card's
    // The deck's own task keeps what the builder made of it, so that a second walk resolves it alike.
    const MWapCard* card = deck->FindCard(u"login");
    // The search starts before the first tag, and FindNextTag moves the index on with each call
    // until no script task is left. Asking for that element alone is what makes the cast to
    // MWAPScriptTag valid.
    int index = -1;
    const IScriptTask* own = nullptr;
    while (const MTag* tag = card->FindNextTag(index, kElementScriptTask))
    {
        const IScriptTask* task = static_cast<const MWAPScriptTag*>(tag)->GetTask();
        if (task->GetId() == u"ext:script:cardlogin:task7")
            own = task;
    }
    ASSERT_NE(own, nullptr);
    // The page's task has the full address while the deck's still has "login.wml", so the handler
    // resolved a copy and left the original alone. Were the deck's task changed instead, the
    // result of a second walk would depend on the first.
    EXPECT_EQ(Utf8(static_cast<const MWAPGoTask*>(own)->GetHref()), "login.wml");
    // The copy brings its post fields with it, not just its address.
    EXPECT_EQ(static_cast<const MWAPGoTask*>(login)->GetPostFields().GetCount(), 2);
}

TEST_F(TagHandler, MetaCacheControlSetsThePagesExpiry)
{
    // The mixed case and the "Private" in front check that the directive is found in any case and
    // after a comma.
    PagePtr page =
        TypesetDocument("<meta http-equiv=\"cache-control\" content=\"Private, MAX-AGE=60\"/><br/>");
    const MPageRequest& request = page->GetRequest();
    EXPECT_EQ(request.flags[MPageRequest::kFlagExpiry], 1);
    // The subtraction is unsigned, so it stays right when the tick count wraps round to zero
    // between the two readings.
    const DWORD ahead = request.expiryTick - GetTickCount();
    // The expiry was set at most 60000 ms ahead while the page was typeset, and the clock has run
    // since, so the rest can only be smaller. The lower bound leaves one second for the test to
    // get here.
    EXPECT_GT(ahead, 59000u);
    EXPECT_LE(ahead, 60000u);
    PagePtr other = TypesetDocument("<meta http-equiv=\"Cache-Control\" content=\"no-cache\"/><br/>");
    EXPECT_EQ(other->GetRequest().flags[MPageRequest::kFlagExpiry], 0);
}

TEST_F(TagHandler, ClosingAHiddenStyleShowsWhatFollowsAndOpensNoBlock)
{
    PagePtr page =
        TypesetDocument("<p>before</p><div style=\"display: none\">hidden <b>part</b></div><p>after</p>"
                        "<span style=\"display:none\">gone</span> back<br/>");
    const std::string dump = Dump(*page);
    EXPECT_TRUE(Contains(dump, "hidden \"hidden\"")) << dump;
    EXPECT_TRUE(Contains(dump, "hidden \"gone\"")) << dump;
    // The exact box matters: with its top at 18, there is room above "after" for the 14-pixel line
    // of "before" but not for a second one, so the hidden block takes up no line.
    EXPECT_TRUE(Contains(dump, "MStringRegion [3,18 28x14] \"after\"")) << dump;
    EXPECT_TRUE(Contains(dump, "\"back\" 14px")) << dump;
    EXPECT_FALSE(Contains(dump, "hidden \"after\"")) << dump;
    EXPECT_FALSE(Contains(dump, "hidden \"back\"")) << dump;
    // Neither a block region nor a block's control may be left behind by the hidden div.
    EXPECT_FALSE(Contains(dump, "MDiv")) << dump;
    EXPECT_FALSE(Contains(dump, "control div")) << dump;
}

TEST_F(TagHandler, AStyleClosesOnlyAtAnEndTagOfItsOwnElement)
{
    // The span's colour stays open over the stray end tags of other elements, and ends with its own.
    PagePtr page =
        TypesetDocument("<span style=\"color: #ff0000\">red </p></div>still red</span> plain<br/>");
    const std::string dump = Dump(*page);
    EXPECT_TRUE(Contains(dump, "\"red\" 14px #FF0000")) << dump;
    EXPECT_TRUE(Contains(dump, "\"still red\" 14px #FF0000")) << dump;
    // The newline straight after the size shows that no colour is written, so the red ended at the
    // span's own end tag.
    EXPECT_TRUE(Contains(dump, "\"plain\" 14px\n")) << dump;
}

// The page's visible texts in order, joined by "|".
std::string ShownTexts(MQZPage& page)
{
    // A blank between words is a text region of its own, so it shows up as an entry: "they", a
    // blank and "contain" give "they| |contain". Hidden texts are left out.
    std::string texts;
    for (const MRegion* region : page.GetRegions())
        if (region->GetKind() == MRegion::kText && !region->IsHidden())
            texts += (texts.empty() ? "" : "|") + Utf8(region->GetText());
    return texts;
}

TEST_F(TagHandler, TheBlankAfterAStyledElementStaysBetweenTheWords)
{
    // The same sentence with the middle word styled in four ways: by a plain tag, by colours, by
    // padding and as a link with a background. All must give the same texts, with one blank on
    // each side of the word.
    const char* const cases[] = {
        "<p>they <b>contain</b> are</p>",
        "<p>they <span style=\"color: #ff0000; background-color: #ffffff\">contain</span> are</p>",
        "<p>they <span style=\"padding: 2px\">contain</span> are</p>",
        "<p>they <a id=\"x\" href=\"x.html\" style=\"background: #ff0\">contain</a> are</p>",
    };
    for (const char* markup : cases)
    {
        SCOPED_TRACE(markup);
        PagePtr page = TypesetDocument(markup);
        EXPECT_EQ(ShownTexts(*page), "they| |contain| |are") << Dump(*page);
    }
}

TEST_F(TagHandler, AnElementsIdIsAFragmentTargetAtItsContent)
{
    // Placed before the target, these paragraphs push it below the top of the page, so a jump that
    // did not scroll would fail the comparison.
    const std::string lines = "<p>one</p><p>two</p><p>three</p><p>four</p>";
    const char* const targets[] = {
        "<h2 id=\"sec2\">Target</h2>",
        "<h5 id=\"sec2\">Target</h5>",
        "<p id=\"sec2\">Target</p>",
        "<div id=\"sec2\">Target</div>",
        "<ul><li id=\"sec2\">Target</li></ul>",
        "<p><span id=\"sec2\">Target</span></p>",
        "<p><b id=\"sec2\">Target</b></p>",
        "<p><a id=\"sec2\">Target</a></p>",
        "<p><a name=\"sec2\">Target</a></p>",
    };
    for (const char* target : targets)
    {
        SCOPED_TRACE(target);
        PagePtr page = TypesetDocument(lines + target + lines);
        const MRegion* text = nullptr;
        for (const MRegion* region : page->GetRegions())
            if (region->GetText() == u"Target")
                text = region;
        ASSERT_NE(text, nullptr) << Dump(*page);
        ASSERT_TRUE(page->GoToAnchor(CString(), u"sec2")) << Dump(*page);
        // The page must scroll to the top of the text itself, whichever element carries the id,
        // and not to some point above it.
        EXPECT_EQ(page->GetScrollY(), text->GetY()) << Dump(*page);
    }
    PagePtr cells = TypesetDocument("<table><tr><td id=\"sec2\">cell</td></tr></table>");
    EXPECT_FALSE(cells->GoToAnchor(CString(), u"sec2")) << "a cell's id marks nothing";
}

TEST_F(TagHandler, AnHtmlOptionWithoutAValueStandsForItsLabel)
{
    // In HTML a missing value takes the label, but a value that is present and empty stays empty,
    // and so does a bare "VALUE" attribute. That gives four entries: the first label, nothing,
    // "v", nothing. In a card the option without a value stays empty instead of taking its label
    // "a".
    const struct
    {
        const char* markup;
        const char* values; // the options' values, joined by "|"
    } cases[] = {
        {"<form><select name=\"s\"><option>Один</option><option value=\"\">none</option>"
         "<option value=\"v\">x</option><option VALUE>bare</option></select></form>",
         "Один||v|"},
        // A WML card's postfields name an option without a value by its index.
        {"<wml><card id=\"c\"><p><select name=\"s\"><option>a</option><option value=\"v\">b</option>"
         "</select></p></card></wml>",
         "|v"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.markup);
        PagePtr page = TypesetDocument(row.markup);
        const MHtmlControl* field = page->FindFieldByName(u"s", false, nullptr);
        ASSERT_NE(field, nullptr) << Dump(*page);
        // The cast below relies on this, so the test stops here if the field is not a select.
        ASSERT_EQ(field->GetType(), MHtmlControl::kSelect);
        const auto& select = static_cast<const MHtmlSelect&>(*field);
        std::string values;
        // The separator goes by the index and not by whether the string is still empty, as
        // ShownTexts does it. An empty first value would otherwise lose its separator, and "|v"
        // would read as "v".
        for (int i = 0; i < select.GetOptionCount(); i++)
            values += (i ? "|" : "") + Utf8(select.GetOptionValue(i));
        EXPECT_EQ(values, row.values);
    }
}

TEST_F(TagHandler, AListKeepsItsOwnMarkersAcrossANestedListAndAGapBeforeItsText)
{
    PagePtr page =
        TypesetDocument("<ul><li>a</li><li>b<ol type=\"A\"><li>x</li><li>y</li></ol></li><li>c</li>"
                        "<li>d</li></ul><ol><li>Apple</li></ol>");
    std::vector<const MRegion*> texts;
    for (const MRegion* region : page->GetRegions())
        if (region->GetKind() == MRegion::kText)
            texts.push_back(region);
    // Markers and item texts alternate, seven items in all. The outer list returns to its own
    // bullet after the nested list has counted "A" and "B", and the ordered list after it starts
    // at "1.".
    const char16_t* expected[] = {u"\u25CF", u"a",      u"\u25CF", u"b",      u"A", u"x",  u"B",
                                  u"y",      u"\u25CF", u"c",      u"\u25CF", u"d", u"1.", u"Apple"};
    // Checked first and asserted, because the loop below indexes the expected array by the page's
    // count.
    ASSERT_EQ(texts.size(), std::size(expected)) << Dump(*page);
    for (size_t i = 0; i < texts.size(); i++)
        EXPECT_EQ(Utf8(texts[i]->GetText()), Utf8(expected[i])) << i;
    // Every marker stands apart from its item's text on its line.
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
    {
        EXPECT_EQ(texts[i + 1]->GetY(), texts[i]->GetY()) << i;
        // Strictly greater, so a text that begins right at its marker's edge, with no gap, fails.
        EXPECT_GT(texts[i + 1]->GetX(), texts[i]->GetRight()) << i;
    }
}

TEST_F(TagHandler, ARuleWithoutAColourTakesTheTextColour)
{
    // The rule's own colour attribute comes first, then the colour of the open style, and #808080
    // when neither is given.
    const RuleCase cases[] = {
        {"<hr>", "#808080 flags 2", nullptr},
        {"<span style=\"color: #112233\">x<hr></span>", "#112233 flags 2", nullptr},
        {"<hr color=\"#ff0000\">", "#FF0000 flags 2", nullptr},
    };
    CheckRules(cases);
}

TEST_F(TagHandler, AHeaderCellIsACell)
{
    // The dump gives a cell's place as row, then column, both from 0. "0,1" can come only from the
    // second header cell, and "1,0" from the plain cell in the row below.
    PagePtr page =
        TypesetDocument("<table><tr><th>Head</th><th>Second</th></tr><tr><td>cell</td></tr></table>");
    const std::string dump = Dump(*page);
    EXPECT_TRUE(Contains(dump, "at 0,1")) << dump;
    EXPECT_TRUE(Contains(dump, "at 1,0")) << dump;
}

TEST_F(TagHandler, HeadingsAreAlignedAsTheyAsk)
{
    const struct
    {
        const char* markup;
        int align; // 0 centred, 1 to the right
    } cases[] = {
        {"<h1 align=\"center\">Heading</h1>", 0},
        {"<h2 style=\"text-align: right\">Heading</h2>", 1},
        {"<h3 align=\"center\">Heading</h3>", 0},
        {"<h6 style=\"text-align: right\">Heading</h6>", 1},
    };
    // The four headings cover both ways of asking, the align attribute and the text-align style,
    // at different heading levels.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.markup);
        PagePtr page = TypesetDocument(row.markup);
        const MRegion* heading = nullptr;
        for (const MRegion* region : page->GetRegions())
            if (region->GetKind() == MRegion::kText && region->GetText() == u"Heading")
                heading = region;
        ASSERT_NE(heading, nullptr) << Dump(*page);
        // The body's box runs from 3 to 237.
        const int left = heading->GetX() - 3;
        // Both gaps are measured inside the 234 pixels of the body's box, so its margins do not
        // count.
        const int right = 237 - heading->GetRight();
        if (row.align == 0)
        {
            // An odd remainder cannot be split evenly: a heading 61 pixels wide leaves 173, which
            // falls into 86 and 87. One pixel of difference is therefore allowed.
            EXPECT_NEAR(left, right, 1) << Dump(*page);
        }
        else
        {
            // To the right means flush, with the heading's right edge at exactly 237.
            EXPECT_EQ(right, 0) << Dump(*page);
        }
    }
}

TEST_F(TagHandler, ImagesAreAskedForOnceTheyArePlacedAndScriptIsNeverShown)
{
    PagePtr page =
        TypesetDocument("<script>var x = 1;</script><img src=\"a.gif\"/>"
                        "<div style=\"background-image: url(bg.png)\">b</div>"
                        "<input type=\"image\" src=\"btn.gif\"/><style>@import \"more.css\";</style>");
    const std::string dump = Dump(*page);
    EXPECT_FALSE(Contains(dump, "var x")) << dump;
    EXPECT_TRUE(Contains(dump, "\"http://127.0.0.1:8080/dir/a.gif#0,0\"")) << dump;
    // Comparing the full list checks three things at once: the order of the markup, one request
    // for each image, and addresses resolved against the page's own. A picture, a style's
    // background and an image button all ask in the same way. The requests are recorded by the
    // fixture's handler, so nothing is loaded.
    EXPECT_EQ(handlerOwner->images,
              (std::vector<std::string>{"http://127.0.0.1:8080/dir/a.gif", "http://127.0.0.1:8080/dir/bg.png",
                                        "http://127.0.0.1:8080/dir/btn.gif"}));
    // An import reaches the handler as the sheet wrote it, not resolved as the image addresses
    // are.
    EXPECT_EQ(handlerOwner->imports, (std::vector<std::string>{"more.css"}));
}

} // namespace
} // namespace tovix::test
