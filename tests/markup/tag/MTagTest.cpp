/*
 * Checks how the text inside a tag's brackets becomes an MTag and how that tag is then read and
 * changed. Build passes a text span to the MTagBuider singleton and owns the result; DumpOf
 * flattens it to one string, so the parsing tests compare tables of inputs with expected dumps. A
 * dump holds the kind, a number for the element, its name and the attributes in order. The
 * remaining tests query or change a tag and read it back.
 */
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"
#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// The span points into the caller's string. Several tests read the tag after their temporary
// string is gone, so they need a tag that does not refer back to that text.
std::unique_ptr<MTag> Build(const std::u16string& text, bool isText = false)
{
    TextSpan span{text.c_str(), static_cast<int>(text.size())};
    return std::unique_ptr<MTag>(MTagBuider::GetInstance().Build(span, isText));
}

std::u16string DumpOf(const std::u16string& text, bool isText = false)
{
    auto tag = Build(text, isText);
    return tag ? tag->Dump().Str() : u"(none)";
}

struct BuildCase
{
    std::u16string text;
    std::u16string expected;
};

TEST(MTagBuider, ClassifiesAndLooksUpElements)
{
    // The first number is the kind: 3 a start tag, 2 an empty element, 1 an end tag. Case does not
    // matter in the element name, as br and BR both give 9. The made-up qzf still gives a tag,
    // while html and center give none.
    const BuildCase cases[] = {
        {u"br", u"3 9 br"},
        {u"BR", u"3 9 br"},
        {u"strong", u"3 3 strong"},
        {u"em", u"3 15 em"},
        {u"script", u"3 39 script"},
        {u"qzf", u"3 51 qzf"},
        {u"html", u"(none)"},
        {u"center", u"(none)"},
        {u"br /", u"2 9 br /=\"\""}, // after a space, "/" starts a name of its own
        {u" /p", u"1 8 p"},
        {u"/", u"(none)"},
        {u"!DOCTYPE html", u"(none)"},
        {u"='x'", u"(none)"},
        {u"p/", u"2 8 p"},
    };
    for (const BuildCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text.begin(), row.text.end())));
        EXPECT_EQ(DumpOf(row.text), row.expected);
    }
}

TEST(MTagBuider, ParsesAttributes)
{
    // In the escaped-quote row the dump puts a backslash before both the backslash and the quote
    // of the value. A reference to a line feed is dropped and nbsp becomes U+3000. An unclosed
    // quote runs to the end of the text, and after a closing quote the next name needs no blank.
    const BuildCase cases[] = {
        {u"a href=x.wml title='Hi there'", u"3 1 a href=\"x.wml\" title=\"Hi there\""},
        {u"a href=a.wml?x=1", u"3 1 a href=\"a.wml?x1\""}, // an unquoted value loses its "="
        {u"a href=\"a.wml?x=1\"", u"3 1 a href=\"a.wml?x=1\""},
        {u"a href= x", u"3 1 a href=\"x\""},
        {u"A HREF=x", u"3 1 a HREF=\"x\""}, // names stay as written
        {u"img src=a.gif alt", u"3 2 img src=\"a.gif\" alt=\"\""},
        {u"a b:c=1 d?e=2", u"3 1 a bc=\"1\" de=\"2\""},     // stray characters in names are dropped
        {u"a title=\"&amp;lt;\"", u"3 1 a title=\"&lt;\""}, // references are decoded once
        {u"a title=\"x&#10;y&nbsp;\"", u"3 1 a title=\"xy\u3000\""},
        {u"a title=\"x\\\"y\"", u"3 1 a title=\"x\\\\\\\"y\""}, // the backslash stays in the value
        {u"a title=\"open", u"3 1 a title=\"open\""},
        {u"a x='1'y='2'", u"3 1 a x=\"1\" y=\"2\""},
    };
    for (const BuildCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text.begin(), row.text.end())));
        EXPECT_EQ(DumpOf(row.text), row.expected);
    }
}

TEST(MTagBuider, TextTagsAreTrimmedAndDecoded)
{
    EXPECT_EQ(DumpOf(u"  a &amp; b  ", true), u"0 0 \"a & b\"");
    EXPECT_EQ(DumpOf(u"&#10;", true), u"0 0 \"\"");
    auto tag = Build(u" x ", true);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetKind(), kTagText);
    EXPECT_EQ(tag->GetText(), u"x");
}

TEST(MTag, AttributeAccessors)
{
    auto tag = Build(
        u"td width=\"50%\" height=50 size=\"50%x\" colspan=12px rowspan=-3 span=abc cols=\" 4\" border=\"\" "
        u"bgcolor=Red fg=#abc bad=zz");
    ASSERT_TRUE(tag);
    // Kind 2 is a percentage, 1 a plain number and 0 a missing or empty value. The percent sign
    // has to end the value, so 50%x is a plain 50.
    const struct
    {
        const char16_t* name;
        int kind;
        int value;
    } lengths[] = {
        {u"width", 2, 50}, {u"HEIGHT", 1, 50}, {u"size", 1, 50}, {u"missing", 0, 0}, {u"border", 0, 0}};
    for (const auto& row : lengths)
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(row.name)));
        // Starting from 7 shows that the call writes both fields even for a missing attribute,
        // where it still returns 1.
        TagLength length{7, 7};
        EXPECT_EQ(tag->GetLengthAttribute(row.name, length), 1);
        EXPECT_EQ(length.kind, row.kind);
        EXPECT_EQ(length.value, row.value);
    }
    // Digits are read up to the first other character, so 12px gives 12. Text with no leading
    // number gives 0, and an empty or missing attribute gives -1.
    EXPECT_EQ(tag->GetIntAttribute(u"colspan"), 12);
    EXPECT_EQ(tag->GetIntAttribute(u"rowspan"), -3);
    EXPECT_EQ(tag->GetIntAttribute(u"span"), 0);
    EXPECT_EQ(tag->GetIntAttribute(u"cols"), 0); // no blanks before the digits
    EXPECT_EQ(tag->GetIntAttribute(u"border"), -1);
    EXPECT_EQ(tag->GetIntAttribute(u"missing"), -1);
    EXPECT_EQ(tag->GetColorAttribute(u"bgcolor"), 0xFF0000);
    EXPECT_EQ(tag->GetColorAttribute(u"fg"), 0xAABBCC);
    EXPECT_EQ(tag->GetColorAttribute(u"bad"), -1);
    EXPECT_EQ(tag->GetColorAttribute(u"missing"), -1);
    EXPECT_EQ(tag->GetAttribute(u"td"), u""); // entry 0 is the element name, seen by the accessors too
    EXPECT_EQ(tag->GetAttribute(u"WIDTH"), u"50%");
}

TEST(MTag, SetAttributeMatchesExactlyWhileGetAttributeIgnoresCase)
{
    auto tag = Build(u"a href=x");
    ASSERT_TRUE(tag);
    tag->SetAttribute(u"HREF", u"y");
    EXPECT_EQ(tag->GetAttributeCount(), 3);
    EXPECT_EQ(tag->GetAttribute(u"href"), u"x");
    tag->SetAttribute(u"href", u"z");
    EXPECT_EQ(tag->GetAttributeCount(), 3);
    EXPECT_EQ(tag->Dump().Str(), u"3 1 a href=\"z\" HREF=\"y\"");
}

TEST(MTag, ReplaceTextChangesWholeNamesAndValuesOnly)
{
    auto tag = Build(u"go href=old x=old-one old=1");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ReplaceText(u"old", u"new"), 1);
    EXPECT_EQ(tag->Dump().Str(), u"3 23 go href=\"new\" x=\"old-one\" new=\"1\"");

    // Unlike the attributes above, the text of an MStringTag is searched for parts, so old-one
    // becomes new-one too.
    MStringTag text(u"old and old-one");
    EXPECT_EQ(text.ReplaceText(u"old", u"new"), 1);
    EXPECT_EQ(text.GetText(), u"new and new-one");
    EXPECT_EQ(text.ReplaceText(u"absent", u"x"), 0);
}

TEST(MTag, SubstituteVariablesReplacesTheFirstVariableOfEachNameAndValue)
{
    NameValueList variables;
    variables.Add(u"a", u"1");
    variables.Add(u"b", u"2");
    variables.Add(u"c", u"3");
    // Both $(a) are replaced since they name the same variable, while $c stays because $b is the
    // first one found in x.
    auto tag = Build(u"go href=\"$(a)/$(a)\" x=\"$b $c\"");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->SubstituteVariables(nullptr), 0);
    EXPECT_EQ(tag->SubstituteVariables(&variables), 1);
    EXPECT_EQ(tag->GetAttribute(u"href"), u"1/1");
    EXPECT_EQ(tag->GetAttribute(u"x"), u"2 $c");
}

TEST(MStringTag, SubstituteVariablesEndsOnValuesThatReferToThemselves)
{
    NameValueList variables;
    variables.Add(u"a", u"$(a)!");
    variables.Add(u"b", u"B $b");
    MStringTag tag(u"x$(a)y$b z$(missing). $ 5$");
    // Inserted values are not searched again, which is what lets this end: $(a) becomes $(a)!
    // once. The unknown $(missing) is replaced by nothing.
    EXPECT_EQ(tag.SubstituteVariables(&variables), 1);
    EXPECT_EQ(tag.GetText(), u"x$(a)!yB $b z. $ 5$"); // a lone "$" stays

    // A "$" that starts no variable stays as it is, and the references after it are replaced still.
    NameValueList names;
    names.Add(u"name", u"Bob");
    const struct
    {
        const char16_t* text;
        const char16_t* expected;
    } strays[] = {
        {u"Hi $(name), 100$ off $(name)", u"Hi Bob, 100$ off Bob"},
        {u"$ $name", u"$ Bob"},
        {u"$(unclosed $name", u"$(unclosed Bob"},
        {u"5$", u"5$"},
    };
    for (const auto& row : strays)
    {
        SCOPED_TRACE(tovix::test::Narrow(row.text));
        MStringTag stray(row.text);
        // The result is 1 even for 5$, where nothing changes, so it does not tell whether a
        // variable was replaced.
        EXPECT_EQ(stray.SubstituteVariables(&names), 1);
        EXPECT_EQ(stray.GetText(), row.expected);
    }

    NameValueList empty;
    MStringTag untouched(u"$a");
    EXPECT_EQ(untouched.SubstituteVariables(&empty), 0);
    EXPECT_EQ(untouched.SubstituteVariables(nullptr), 0);
    EXPECT_EQ(untouched.GetText(), u"$a");
}

TEST(MTag, MakeEndTagKeepsTheElementOnly)
{
    auto tag = Build(u"br class=x/");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetKind(), kTagEmpty);
    tag->SetStartKind();
    EXPECT_EQ(tag->GetKind(), kTagStart);
    std::unique_ptr<MTag> end(tag->MakeEndTag());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Dump().Str(), u"1 9 br");
    // The end tag shows its name in the dump but counts no entries, unlike a built start tag,
    // whose name is entry 0.
    EXPECT_EQ(end->GetAttributeCount(), 0);
}

} // namespace
