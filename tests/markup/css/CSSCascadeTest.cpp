// The cascade: simple selector scores, selector weights over the chain of open elements, and the folding of
// the matching rules into one rule whose declarations are found heaviest first.

#include "markup/css/MCSSElement.h"
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/css/MCSSUnit.h"
#include "markup/reader/MStringReader.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using tovix::test::Utf8;

// One open element: its name, id and class text.
struct Level
{
    const WCHAR* name;
    const char16_t* id;
    const char16_t* classes;
};

// A chain of open elements, root first; it keeps the id texts its elements point to.
class Chain
{
public:
    Chain(std::initializer_list<Level> levels)
    {
        for (const Level& level : levels)
        {
            m_ids.emplace_back(level.id);
            MCSSElement element;
            element.Set(m_ids.back(), CString(level.classes), level.name);
            chain.Push(std::move(element));
        }
    }

    MCSSElementChain chain;

private:
    std::deque<CString> m_ids;
};

void ParseInto(MCSSStyleSheet& sheet, const char16_t* text)
{
    const CString css(text);
    MStringReader reader(css, css.GetLength());
    MCSSParser(nullptr).ParseSheet(reader, sheet);
}

std::int64_t WeightOf(const char16_t* selectorText, const MCSSElementChain& chain)
{
    MCSSSelector selector;
    selector.Parse(CString(selectorText));
    return selector.GetWeight(chain);
}

// The value of the property as the rule answers it, "-" when absent or with no rule.
std::string ValueOf(const MCSSUnit* rule, const WCHAR* name)
{
    CString value;
    return rule && rule->GetValue(value, name) ? Utf8(value) : "-";
}

TEST(CSSCascade, SelectorsWeighTheirScoresEightTimesMorePerLevelUp)
{
    // A p with the class a in a div with the id main in a body.
    const Chain page{{u"body", u"", u""}, {u"div", u"main", u""}, {u"p", u"", u"a"}};
    const struct
    {
        const char16_t* selector;
        std::int64_t weight;
    } cases[] = {
        {u"p", 1},
        {u".a", 2},
        {u"p.a", 5},
        {u"#main p", 1 + 6 * 8},
        {u"div#main p", 1 + 7 * 8},
        {u"div > p", 1 + 8},
        {u"div p", 1 + 8},
        {u"body p", 1 + 64},
        {u"body div p", 1 + 8 + 64},
        {u"body > div > p", 1 + 8 + 64},
        {u"#main > .a", 2 + 6 * 8},
        {u"P", 0},        // names are lower case
        {u"body > p", 0}, // the child combinator asks for the parent
        {u"> p", 0},      // a combinator first matches nothing
        {u"span p", 0},   // no such ancestor
        {u"p div", 0},    // the last token names the element itself
        {u"p.b", 0},
        {u".b", 0},
        {u"*", 0}, // universal selectors are not known
        {u"p:first-child", 0},
        {u"p[class]", 0},
        {u"html body p", 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Utf8(CString(row.selector)));
        EXPECT_EQ(WeightOf(row.selector, page.chain), row.weight);
    }
}

TEST(CSSCascade, ClassesScoreByTheirPlaceAndIdsAboveThem)
{
    const Chain element{{u"li", u"item", u"x y z w"}};
    const struct
    {
        const char16_t* token;
        int score;
    } cases[] = {
        {u"", 0},     {u"li", 1},   {u".x", 2},     {u".y", 3},        {u".z", 4},
        {u".w", 4},   {u"li.y", 5}, {u"#item", 6},  {u"li#item", 7},   {u".x.y", 0},
        {u"li.q", 0}, {u"ul.x", 0}, {u"#other", 0}, {u"li#item.x", 0}, {u"LI", 0},
    };
    const MCSSElement& li = *element.chain.Ancestor(0);
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Utf8(CString(row.token)));
        EXPECT_EQ(MatchSimpleSelector(li, CString(row.token)), row.score);
    }
    EXPECT_EQ(element.chain.Ancestor(1), nullptr);
    EXPECT_EQ(element.chain.Ancestor(-1), nullptr);
}

TEST(CSSCascade, AnElementWithoutIdOrClassesMatchesOnlyItsName)
{
    const Chain element{{u"p", u"", u""}};
    const MCSSElement& p = *element.chain.Ancestor(0);
    EXPECT_EQ(p.id, nullptr);
    EXPECT_TRUE(p.classes.empty());
    for (const char16_t* token : {u"#", u".", u"p.", u"p#"})
        EXPECT_EQ(MatchSimpleSelector(p, CString(token)), 0);
}

TEST(CSSCascade, TheHeaviestRuleDeclaringAPropertyWinsAndTiesGoToTheEarlierRule)
{
    MCSSStyleSheet sheet;
    ParseInto(sheet, u"p { color: red } p { color: blue; margin: 4px } .a { font-weight: bold; color: green }"
                     u" div p { text-align: center } h1 { color: black }");
    const Chain page{{u"div", u"", u""}, {u"p", u"", u"a"}};
    MCSSUnit* rule = sheet.FindMatchingRule(page.chain, nullptr);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(ValueOf(rule, u"text-align"), "center"); // div p weighs 9
    EXPECT_EQ(ValueOf(rule, u"color"), "green");       // .a weighs 2
    EXPECT_EQ(ValueOf(rule, u"margin"), "4px");        // a rule outweighed for color still gives its margin
    EXPECT_EQ(ValueOf(rule, u"FONT-WEIGHT"), "bold");  // names match ignoring case

    MCSSStyleSheet ties;
    ParseInto(ties, u"p { color: red } p { color: blue }");
    const Chain plain{{u"p", u"", u""}};
    EXPECT_EQ(ValueOf(ties.FindMatchingRule(plain.chain, nullptr), u"color"), "red");
}

TEST(CSSCascade, TheStyleAttributeBeatsSheetRulesUnlessAnAncestorMatchesFarUp)
{
    MCSSStyleSheet sheet;
    ParseInto(sheet, u"#main p { color: red } body p { color: blue }");
    MCSSUnit* style = new MCSSUnit();
    sheet.AddOwnedRule(style);
    auto declaration = std::make_unique<MCSSDeclaration>();
    declaration->name = u"color";
    declaration->value = u"green";
    style->AddDeclaration(std::move(declaration));

    const Chain near{{u"div", u"main", u""}, {u"p", u"", u""}};
    EXPECT_EQ(ValueOf(sheet.FindMatchingRule(near.chain, style), u"color"), "green"); // over a weight of 49

    // body six levels above the p: one point shifted by 18 bits outweighs 99999.
    const Chain deep{{u"body", u"", u""}, {u"div", u"", u""}, {u"div", u"", u""}, {u"div", u"", u""},
                     {u"div", u"", u""},  {u"div", u"", u""}, {u"p", u"", u""}};
    EXPECT_EQ(ValueOf(sheet.FindMatchingRule(deep.chain, style), u"color"), "blue");
}

TEST(CSSCascade, OneMatchIsTheRuleItselfAndSeveralAComposite)
{
    MCSSStyleSheet sheet;
    ParseInto(sheet, u"p { color: red } .a { margin: 1px }");
    const Chain none{{u"div", u"", u""}};
    const Chain one{{u"p", u"", u""}};
    const Chain two{{u"p", u"", u"a"}};
    EXPECT_EQ(sheet.FindMatchingRule(none.chain, nullptr), nullptr);
    EXPECT_EQ(sheet.FindMatchingRule(one.chain, nullptr), &sheet.GetRule(0));
    MCSSUnit style;
    EXPECT_EQ(sheet.FindMatchingRule(none.chain, &style), &style);

    const int owned = sheet.GetOwnedRuleCount();
    MCSSUnit* composite = sheet.FindMatchingRule(two.chain, nullptr);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->GetDeclarationCount(), 0);
    ASSERT_EQ(composite->Children().size(), 2u);
    EXPECT_EQ(composite->Children()[0], &sheet.GetRule(1)); // heaviest first
    EXPECT_EQ(sheet.GetOwnedRuleCount(), owned + 1);
    EXPECT_EQ(sheet.FindMatchingRule(MCSSElementChain(), nullptr), nullptr);
}

// The colour of each rule a composite folds, in its order.
std::vector<std::string> Colours(MCSSUnit& composite)
{
    std::vector<std::string> colours;
    for (const MCSSUnit* rule : composite.Children())
        colours.push_back(ValueOf(rule, u"color"));
    return colours;
}

// The rules filed under the element's id, classes and name come together heaviest first, and of equal
// weights from different files in source order; a universal rule, and one of another name, never match, and a
// rule filed twice comes once at its greater weight.
TEST(CSSCascade, RulesOfTheIdClassAndNameFilesKeepTheCascadeOrder)
{
    MCSSStyleSheet sheet;
    ParseInto(sheet, u".d { color: r0 } * { color: r1 } p { color: r2 } #i { color: r3 } .c { color: r4 }"
                     u" div .a { color: r5 } p, .b { color: r6 } span { color: r7 } p#i { color: r8 }"
                     u" div > p { color: r9 }");
    const Chain page{{u"div", u"", u""}, {u"p", u"i", u"a b c d"}};
    MCSSUnit* composite = sheet.FindMatchingRule(page.chain, nullptr);
    ASSERT_NE(composite, nullptr);
    // Weights 10, 9, 7, 6, 4 (the fourth class), 4 (the third), 3 and 1.
    EXPECT_EQ(Colours(*composite),
              (std::vector<std::string>{"r5", "r9", "r8", "r3", "r0", "r4", "r6", "r2"}));

    // Rules of a later sheet are filed for the next match.
    ParseInto(sheet, u"#i > .x { color: r10 } p.b { color: r11 }");
    composite = sheet.FindMatchingRule(page.chain, nullptr);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(Colours(*composite),
              (std::vector<std::string>{"r5", "r9", "r8", "r3", "r11", "r0", "r4", "r6", "r2"}));
}

TEST(CSSCascade, NumbersAndColoursAreParsedOnceAndCached)
{
    const struct
    {
        const char16_t* value;
        bool isNumber;
        int number;
    } cases[] = {
        {u"10", true, 10},
        {u"10px", true, 10},
        {u"12pt", true, 12},
        {u"100%", true, 100},
        {u"em", true, 0}, // any two characters count     {u"0", true, 0},       {u"auto", false, 0},
                          // {u"1.5em", false, 0},
        {u"-5px", false, 0},
        {u"+50", false, 0},
        {u"10 px", false, 0},
        {u"", false, 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Utf8(CString(row.value)));
        MCSSDeclaration declaration;
        declaration.value = row.value;
        int number = 77;
        EXPECT_EQ(declaration.GetInt(number), row.isNumber);
        EXPECT_EQ(number, row.isNumber ? row.number : 77);
        EXPECT_EQ(declaration.GetCachedInt(), row.isNumber ? row.number : -1);
    }

    MCSSStyleSheet sheet;
    ParseInto(sheet, u"p { color: #ff0000; background-color: nonsense }");
    MCSSUnit& rule = sheet.GetRule(0);
    EXPECT_EQ(rule.GetColor(u"color"), 0xFF0000);
    EXPECT_EQ(rule.GetColor(u"background-color"), -1);
    EXPECT_EQ(rule.GetColor(u"border-color"), -1);
    rule.GetDeclaration(0).value = u"#00ff00"; // the cached colour is answered, not parsed again
    EXPECT_EQ(rule.GetColor(u"Color"), 0xFF0000);
}

} // namespace
