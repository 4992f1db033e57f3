// The tag handler: markup documents typeset into pages, compared as golden region dumps at 240 pixels, and
// the rules of its links, fields and styles.

#include "tests/markup/TagHandlerFixture.h"

#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tovix::test
{
namespace
{

// Each test typesets markup with TypesetDocument and checks the text dump of the page, either
// whole against a golden file or by looking for parts of it. Tests with many small rules list them
// as RuleCase rows and hand the table to CheckRules. TypesetDocument replaces the fixture's sheet
// and handler on each call, so the images and imports recorded for one document have to be read
// before the next one is typeset.
std::string ReadDocument(const std::string& name)
{
    return ReadFileBytes(GoldenPath(name));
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
    // Null when the row rules nothing out; present must not be null, since it is turned into a
    // std::string unconditionally.
    const char* absent;
};

class TagHandler : public TagHandlerFixture
{
protected:
    // Taking the array by reference lets N be deduced, so a table can grow without a count to keep
    // in step.
    template <size_t N> void CheckRules(const RuleCase (&cases)[N])
    {
        for (const RuleCase& row : cases)
        {
            SCOPED_TRACE(row.markup);
            // A new handler and an empty sheet come with each call, so no style of one row reaches
            // the next.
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
        // Names both files: "handler-text" reads handler-text.html and is compared with
        // handler-text-240.txt.
        const char* document;
        const char16_t* linkedSheet;
    } cases[] = {
        {"handler-text", u""},
        {"handler-lists", u""},
        {"handler-links", u""},
        {"handler-forms", u""},
        {"handler-tables", u""},
        {"handler-css", u""},
        {"handler-malformed", u""},
        {"xhtml-mp", u"body { margin: 2px } .hl { background-color: #ffffcc } td { color: #00f }"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.document);
        // The width must stay equal to the 240 in the golden name, as lines wrap and regions are
        // placed by it.
        PagePtr page =
            TypesetDocument(ReadDocument(std::string(row.document) + ".html"), 240, row.linkedSheet);
        EXPECT_TRUE(MatchesGoldenText(DumpDocument(*page), std::string(row.document) + "-240.txt"));
    }
}

TEST_F(TagHandler, LinksKeepExtTextsAndHandTelephoneNumbersToThePhone)
{
    // Relative addresses are resolved against the fixture's document URL, so next.html gains its
    // /dir/ path. In the telephone rows the absent part proves that the old scheme is gone:
    // "ext:tel/+" does not contain "tel:+". The newline in the last row shows that nothing follows
    // the text size.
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
    // A present part such as "control check field 2" also matches a checked box, so only the
    // absent " checked" tells the two apart. The type matches in any case, but the value "CHECKED"
    // does not check a radio button. The ivalue "2;3" counts options from one and the dump from
    // zero, giving "selected 1,2" and the value "b" of the first of them.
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

TEST_F(TagHandler, ClosingAHiddenStyleShowsWhatFollowsAndOpensNoBlock)
{
    PagePtr page =
        TypesetDocument("<p>before</p><div style=\"display: none\">hidden <b>part</b></div><p>after</p>"
                        "<span style=\"display:none\">gone</span> back<br/>");
    const std::string dump = Dump(*page);
    // The first word is the dump's mark for a hidden region, the second the text itself: hidden
    // text stays in the page and is not dropped.
    EXPECT_TRUE(Contains(dump, "hidden \"hidden\"")) << dump;
    EXPECT_TRUE(Contains(dump, "hidden \"gone\"")) << dump;
    // The exact rectangle pins the line after the hidden block, so a line of room left for the
    // hidden text would show as a larger y than 18.
    EXPECT_TRUE(Contains(dump, "MStringRegion [3,18 28x14] \"after\"")) << dump;
    EXPECT_TRUE(Contains(dump, "\"back\" 14px")) << dump;
    EXPECT_FALSE(Contains(dump, "hidden \"after\"")) << dump;
    EXPECT_FALSE(Contains(dump, "hidden \"back\"")) << dump;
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
    // The newline right after the size shows that no colour is printed, so the red has ended.
    EXPECT_TRUE(Contains(dump, "\"plain\" 14px\n")) << dump;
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
    // Comparing the whole list checks the order and also that no image is asked for twice. The
    // requested address lacks the "#0,0" that the page dump appends.
    EXPECT_EQ(handlerOwner->images,
              (std::vector<std::string>{"http://127.0.0.1:8080/dir/a.gif", "http://127.0.0.1:8080/dir/bg.png",
                                        "http://127.0.0.1:8080/dir/btn.gif"}));
    // The import arrives as the sheet wrote it, while the image addresses above are already
    // resolved.
    EXPECT_EQ(handlerOwner->imports, (std::vector<std::string>{"more.css"}));
}

} // namespace
} // namespace tovix::test
