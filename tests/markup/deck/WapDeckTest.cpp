#include "markup/deck/IScriptTask.h"
#include "markup/deck/MWAPScriptTag.h"
#include "markup/deck/MWAPTagRouter.h"
#include "markup/deck/MWapDeck.h"
#include "markup/deck/MWapSession.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTagBuider.h"
#include "markup/tag/MTagPasterEx.h"

#include "base/text/TextConversion.h"
#include "tests/markup/reader/MarkupDocuments.h"
#include "tests/markup/reader/ReaderTestUtil.h"
#include "tests/support/Golden.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using tovix::test::Utf8;

// The deck built from a document of UTF-8 markup.
std::unique_ptr<MWapDeck> BuildDeck(const std::string& markup)
{
    auto deck = std::make_unique<MWapDeck>();
    const CString text = Utf8ToString(markup);
    MStringReader reader(text, text.GetLength());
    MWAPTagRouter router(deck.get(), nullptr);
    MTagPasterEx(&reader, &router).Run();
    return deck;
}

std::unique_ptr<MWapDeck> BuildDeckFromFile(const std::string& name, const char16_t* charset)
{
    auto deck = std::make_unique<MWapDeck>();
    auto source = tovix::test::BytesSource(tovix::test::ReadMarkupDocument(name));
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), charset));
    if (!reader)
        return nullptr;
    MWAPTagRouter router(deck.get(), nullptr);
    MTagPasterEx(reader.get(), &router).Run();
    return deck;
}

// The dumps of the card's tags, a line each.
std::string TagLines(const MWapCard& card)
{
    std::string lines;
    for (int i = 0; i < card.GetTagCount(); i++)
        lines += Utf8(card.GetTag(i)->Dump()) + "\n";
    return lines;
}

std::string CardIds(MWapDeck& deck)
{
    std::string ids;
    for (int i = 0; i < deck.GetCardCount(); i++)
        ids += (i ? " " : "") + Utf8(deck.GetCard(i)->GetId());
    return ids;
}

TEST(WapDeck, DocumentsBecomeTheirCards)
{
    const struct
    {
        const char* document;
        const char16_t* charset;
        const char* golden;
    } cases[] = {
        {"deck-tasks.wml", u"utf-8", "deck-tasks.deck.txt"},
        {"deck-gb2312.wml", u"", "deck-gb2312.deck.txt"},
        {"xhtml-mp.html", u"utf-8", "xhtml-mp.deck.txt"}, // no card: everything in the root card
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.document);
        std::unique_ptr<MWapDeck> deck = BuildDeckFromFile(row.document, row.charset);
        ASSERT_TRUE(deck);
        EXPECT_TRUE(tovix::test::MatchesGoldenText(Utf8(deck->Dump()), row.golden));
    }
}

TEST(WapDeck, CardsAreChosenByIdAndTheTemplateIsSkipped)
{
    const struct
    {
        const char* markup;
        const char* cards; // the ids of the listed cards
        int rootTags;      // tags kept outside the cards
        const char16_t* select;
        const char* current; // the id of the current card after the selection; "(root)" for the root card
    } rows[] = {
        {"<wml><head><meta name='a'/></head><card id='a'/><card id='b'/></wml>", "a b", 4, u"", "a"},
        {"<wml><card id='a'/><card id='b'/></wml>", "a b", 0, u"b", "b"},
        {"<wml><template><do type='prev'><prev/></do></template><card id='a'/></wml>", "template a", 0, u"",
         "a"},
        {"<wml><template/><card id='a'/><card id='b'/></wml>", "template a b", 0, u"nowhere", "a"},
        {"<wml><template/><template/></wml>", "template template", 0, u"", "(root)"},
        {"<html><body><p>text</p></body></html>", "", 5, u"", "(root)"},
        // A stray card end goes to the root card and leaves no card current.
        {"<p>x</p></card><card id='a'>y</card>", "a", 4, u"a", "a"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.markup);
        std::unique_ptr<MWapDeck> deck = BuildDeck(row.markup);
        EXPECT_EQ(CardIds(*deck), row.cards);
        EXPECT_EQ(deck->GetRootCard()->GetTagCount(), row.rootTags);
        deck->SelectCard(row.select);
        MWapCard* current = deck->GetCurrentCard();
        EXPECT_EQ(current == deck->GetRootCard() ? "(root)" : Utf8(current->GetId()), row.current);
    }
    std::unique_ptr<MWapDeck> deck = BuildDeck("<wml><template/><card id='a'/></wml>");
    ASSERT_TRUE(deck->FindCard(u"template"));
    EXPECT_EQ(deck->FindCard(u"template"), deck->GetCard(0));
    EXPECT_EQ(deck->FindCard(u"A"), nullptr);
}

TEST(WapDeck, TasksShareTheIdOfTheElementAroundThem)
{
    std::unique_ptr<MWapDeck> deck =
        BuildDeck("<card id='main'><anchor>one<go href='a.wml'><postfield name='p' value='1'/>"
                  "<postfield name='q' value='$(q)'/><setvar name='v' value='2'/></go></anchor>"
                  "<anchor taskid='ext:quit'>two<prev/></anchor>"
                  "<select><option onpick='#own'>x</option><option>y</option></select></card>"
                  "<go href='outside.wml'/>");
    ASSERT_EQ(deck->GetCardCount(), 1);
    EXPECT_EQ(TagLines(*deck->GetCard(0)),
              "3 17 card id=\"main\"\n"
              "3 22 anchor TaskID=\"ext:script:cardmain:task0\"\n"
              "0 0 \"one\"\n"
              "3 26 go \"ext:script:cardmain:task0\" href=\"a.wml\" postfield \"p\"=\"1\" postfield "
              "\"q\"=\"$(q)\" setvar \"v\"=\"2\"\n"
              "1 22 anchor\n"
              // The page's own id gives way to the task's.
              "3 22 anchor taskid=\"ext:script:cardmain:task1\"\n"
              "0 0 \"two\"\n"
              "3 26 prev \"ext:script:cardmain:task1\"\n"
              "1 22 anchor\n"
              "3 6 select\n"
              "3 10 option onpick=\"#own\"\n"
              "0 0 \"x\"\n"
              "1 10 option\n"
              "3 10 option onpick=\"ext:script:cardmain:task3\"\n"
              "0 0 \"y\"\n"
              "1 10 option\n"
              "1 6 select\n"
              "1 17 card\n");
    // After the card, no card is current: the task goes to the root card with the card count in its id.
    ASSERT_EQ(deck->GetRootCard()->GetTagCount(), 1);
    EXPECT_EQ(Utf8(deck->GetRootCard()->GetTag(0)->Dump()),
              "3 26 go \"ext:script:card1:task4\" href=\"outside.wml\"");
}

TEST(WapDeck, TasksLeftOpenOrStrayEndAsTheyMay)
{
    const struct
    {
        const char* markup;
        const char* card; // the dumps of the card's tags, one line each
    } rows[] = {
        // Text inside a task is dropped with it; an open task at the end goes with the router.
        {"<card id='a'><do><go href='x'>text<b>bold</b></go></do><go href='y'>",
         "3 17 card id=\"a\"\n"
         "3 16 do TaskID=\"ext:script:carda:task0\"\n"
         "3 26 go \"ext:script:carda:task0\" href=\"x\"\n"
         "1 16 do\n"},
        // A second go start replaces the open task.
        {"<card id='a'><go href='x'><go href='y'></go></card>",
         "3 17 card id=\"a\"\n"
         "3 26 go \"ext:script:carda:task0\" href=\"y\"\n"
         "1 17 card\n"},
        // An empty go inside an open refresh is dropped with the refresh's other children.
        {"<card id='a'><refresh><go href='x'/><setvar name='n' value='v'/></refresh></card>",
         "3 17 card id=\"a\"\n"
         "3 26 refresh \"ext:script:carda:task0\" setvar \"n\"=\"v\"\n"
         "1 17 card\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.markup);
        std::unique_ptr<MWapDeck> deck = BuildDeck(row.markup);
        ASSERT_EQ(deck->GetCardCount(), 1);
        EXPECT_EQ(TagLines(*deck->GetCard(0)), row.card);
    }
}

TEST(WapDeck, FindNextTagStepsToTheNextMatch)
{
    std::unique_ptr<MWapDeck> deck = BuildDeck("<card id='a'><p>x</p><br/><p>y</p></card>");
    const MWapCard& card = *deck->GetCard(0);
    int index = -1;
    ASSERT_EQ(card.FindNextTag(index, -1), card.GetTag(0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(card.FindNextTag(index, kElementBr), card.GetTag(4));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(card.FindNextTag(index, kElementP), card.GetTag(6));
    EXPECT_EQ(card.FindNextTag(index, kElementP), card.GetTag(8)); // the end tag of the same element
    EXPECT_EQ(card.FindNextTag(index, kElementBr), nullptr);
    EXPECT_EQ(index, card.GetTagCount());
    EXPECT_EQ(card.FindNextTag(index, -1), nullptr);
    index = -5;
    EXPECT_EQ(card.FindNextTag(index, -1), nullptr);
}

TEST(WapDeck, VariablesReplaceWholeValuesAndWhatIsLeftGoes)
{
    std::unique_ptr<MWapDeck> deck =
        BuildDeck("<card id='a'><a href='$(x)'>$x and $(x) or $(y), $$ $</a><a href='p?x=$(x)'>z</a>"
                  "<input name='$y' value='$(x' title='$'/><do><go href='$(x)'><postfield name='n' "
                  "value='$(x)'/></go></do></card>");
    MWapCard& card = *deck->GetCard(0);
    card.ReplaceVariable(u"x", u"5");
    card.StripUnresolvedVariables();
    EXPECT_EQ(TagLines(card), "3 17 card id=\"a\"\n"
                              "3 1 a href=\"5\"\n"
                              "0 0 \"5 and 5 or , $ $\"\n"
                              "1 1 a\n"
                              // Only a value that is nothing but the reference takes the value; a longer one
                              // keeps the reference, which does not begin the value and so stays.
                              "3 1 a href=\"p?x=$(x)\"\n"
                              "0 0 \"z\"\n"
                              "1 1 a\n"
                              "3 7 input name=\"\" value=\"\" title=\"$\"\n"
                              "1 7 input\n"
                              "3 16 do TaskID=\"ext:script:carda:task0\"\n"
                              // Tasks resolve their references when they run.
                              "3 26 go \"ext:script:carda:task0\" href=\"$(x)\" postfield \"n\"=\"$(x)\"\n"
                              "1 16 do\n"
                              "1 17 card\n");
}

TEST(WapDeck, ACardTakesTheVariablesOfItsSite)
{
    MWapSessionRegistry sessions;
    NameValueList stored;
    stored.Add(u"user", u"Иван");
    stored.Add(u"greeting", u"$(user)"); // read as the variable it names
    SetWapVariables(sessions, u"http://127.0.0.1:8080/dir/index.wml", stored);
    NameValueList elsewhere;
    elsewhere.Add(u"greeting", u"hello");
    SetWapVariables(sessions, u"http://other.example/", elsewhere);

    const struct
    {
        const char16_t* url;
        const char* input; // the user field's tag
        const char* text;  // the text tag after the help link
    } rows[] = {
        {u"http://127.0.0.1:8080/dir/deck-tasks.wml",
         "3 7 input name=\"user\" value=\"Иван\" maxlength=\"16\"", "0 0 \"Иван $5\""},
        // A site that never set them: the references go.
        {u"http://third.example/deck-tasks.wml", "3 7 input name=\"user\" value=\"\" maxlength=\"16\"",
         "0 0 \" $5\""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.url)));
        std::unique_ptr<MWapDeck> deck = BuildDeckFromFile("deck-tasks.wml", u"utf-8");
        ASSERT_TRUE(deck);
        MWapCard& card = *deck->GetCurrentCard();
        ApplyWapSession(sessions, row.url, card);
        const std::string lines = TagLines(card);
        EXPECT_NE(lines.find(std::string(row.input) + "\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find(std::string(row.text) + "\n"), std::string::npos) << lines;
        // The tasks keep their references until they run; no other tag does.
        EXPECT_NE(lines.find("postfield \"u\"=\"$(user)\""), std::string::npos) << lines;
        for (int i = 0; i < card.GetTagCount(); i++)
        {
            if (card.GetTag(i)->GetElementId() != 26)
            {
                EXPECT_EQ(card.GetTag(i)->Dump().Find(u"$("), -1) << Utf8(card.GetTag(i)->Dump());
            }
        }
    }
    NameValueList none;
    EXPECT_FALSE(CopyWapVariables(sessions, u"http://third.example/", none)); // reading made no session
}

} // namespace
