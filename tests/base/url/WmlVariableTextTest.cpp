/*
 * Checks how WML variable references, written $name or $(name), are found, replaced by a value and
 * stripped from a text. One test drives the single-text functions with tables of rows; the other
 * substitutes one name-value list into another in place. The rows pin down the edge cases, such as
 * a lone or doubled dollar, an unclosed bracket and a value that itself looks like a reference.
 */
#include "base/url/WmlVariableText.h"

#include "base/stream/NameValue.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Utf8;

TEST(WmlVariableText, WmlVariableReferences)
{
    struct Find
    {
        const char16_t* text;
        const char* name; // nullptr: none found
    };
    // A bare name runs on to a blank or the end, so a second dollar belongs to it: a$b$c gives
    // b$c. The bracketed form may hold a blank.
    const Find finds[] = {
        {u"go $user now", "user"}, {u"$(a b)c", "a b"},  {u"$x", "x"},      {u"no refs", nullptr},
        {u"ends $", nullptr},      {u"$(open", nullptr}, {u"a$b$c", "b$c"},
    };
    for (const Find& row : finds)
    {
        SCOPED_TRACE(Utf8(row.text));
        // A search that finds nothing must leave the caller's text as it was.
        CString name = u"kept";
        EXPECT_EQ(row.name != nullptr, FindWmlVariable(row.text, name));
        EXPECT_EQ(row.name ? row.name : "kept", Utf8(name));
    }

    struct Replace
    {
        const char16_t* text;
        const char16_t* value;
        const char* expected;
    };
    const Replace replaces[] = {
        {u"$n and $(n)!", u"V", "V and V!"},
        {u"$name", u"V", "Vame"}, // plain text replacement matches a longer name
        {u"$(m) $", u"V", "$(m) $"},
        {u"$n", u"$(n)", "$(n)"}, // an inserted value is never replaced again
        {u"$n", u"$n", "$n"},
    };
    for (const Replace& row : replaces)
    {
        SCOPED_TRACE(Utf8(row.text));
        CString text = row.text;
        ReplaceWmlVariable(text, u"n", row.value);
        EXPECT_EQ(row.expected, Utf8(text));
        EXPECT_EQ(row.expected, Utf8(SubstituteWmlVariableCopy(row.text, u"n", row.value)));
    }
    // An empty name must match nothing, or the dollar alone would be replaced.
    EXPECT_EQ("a$b", Utf8(SubstituteWmlVariableCopy(u"a$b", u"", u"X")));

    struct Strip
    {
        const char16_t* text;
        const char* expected;
    };
    // Only the reference goes, not the blanks around it, hence two blanks after the a. An unclosed
    // bracket takes the rest of the text with it.
    const Strip strips[] = {
        {u"a $x b $$ $(y)z", "a  b $ z"},
        {u"$ a", "$ a"},
        {u"tail$", "tail$"},
        {u"$(open", ""},
        {u"$$$$", "$$"},
    };
    for (const Strip& row : strips)
    {
        SCOPED_TRACE(Utf8(row.text));
        EXPECT_EQ(row.expected, Utf8(StripWmlVariables(row.text)));
    }
}

TEST(WmlVariableText, SubstituteWmlVariablesInAList)
{
    NameValueList variables;
    variables.Add(u"user", u"ann");
    variables.Add(u"id", u"7");
    NameValueList list;
    list.Add(u"q_$(id)", u"$user x $(user)"); // every occurrence of the first variable
    list.Add(u"plain", u"$missing x");
    list.Add(u"two", u"$id $user"); // only the first reference of a value is replaced
    SubstituteWmlVariables(list, variables);
    EXPECT_EQ("q_7", Utf8(list.NameAt(0)));
    EXPECT_EQ("ann x ann", Utf8(list.ValueAt(0)));
    EXPECT_EQ(" x", Utf8(list.ValueAt(1)));
    EXPECT_EQ("7 $user", Utf8(list.ValueAt(2)));
}

} // namespace
