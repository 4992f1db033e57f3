/*
 * These tests split colon-separated command texts into scheme, group, command, argument and
 * optional value, then join them again. They also cover using one object repeatedly, including
 * parsing a text that is one of its own parts.
 */
#include "base/url/ExtUrlParts.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <string>

using tovix::test::Narrow;

namespace
{

TEST(ExtUrlParts, ParsesCommandTexts)
{
    struct Row
    {
        const char16_t* text;
        bool splitValue;
        bool answer;
        const char* parts; // scheme|group|command|argument|value
    };
    // Only the first three colons separate, so an argument keeps its own, as in "a:b". The answer
    // is true when an argument is present or, with splitValue, when a value is: "name=" is split
    // but answers false.
    const Row rows[] = {
        {u"ext:page:init", false, false, "ext|page|init||"},
        {u"ext:go:go:http://host/a?b=1", false, true, "ext|go|go|http://host/a?b=1|"},
        {u"ext:go:go:http://host/a?b=1", true, true, "ext|go|go|http://host/a?b|1"},
        {u"ext:quit", false, false, "ext|quit|||"},
        {u"ext:dlg:set:name=", true, false, "ext|dlg|set|name|"},
        {u"ext:dlg:set:flag", true, false, "ext|dlg|set|flag|"},
        {u"ext:script:wml:a:b", false, true, "ext|script|wml|a:b|"},
        {u"", false, false, "||||"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.text));
        ExtUrlParts parts;
        EXPECT_EQ(row.answer, parts.Parse(row.text, row.splitValue));
        EXPECT_EQ(row.parts, Narrow(parts.scheme) + "|" + Narrow(parts.group) + "|" + Narrow(parts.command) +
                                 "|" + Narrow(parts.argument) + "|" + Narrow(parts.value));
    }
}

TEST(ExtUrlParts, ReparseClearsAndJoinLeavesTheValueOut)
{
    ExtUrlParts parts(u"ext:go:go:http://h/?a=1", true);
    CString joined;
    parts.Join(joined);
    EXPECT_EQ(CString(u"ext:go:go:http://h/?a"), joined);
    // This shorter text has no command, argument or value, so anything left from the first parse
    // would show.
    parts.Parse(u"ext:quit");
    EXPECT_TRUE(parts.command.IsEmpty());
    EXPECT_TRUE(parts.argument.IsEmpty());
    EXPECT_TRUE(parts.value.IsEmpty());
}

TEST(ExtUrlParts, ParsesOneOfItsOwnParts)
{
    // The argument here is "ext:page:set:a=1". It is passed by way of the object being refilled,
    // so Parse must not lose the text while it replaces the parts.
    ExtUrlParts parts(u"ext:>>:go:ext:page:set:a=1");
    EXPECT_TRUE(parts.Parse(parts.argument, true));
    EXPECT_EQ("ext|page|set|a|1", Narrow(parts.scheme) + "|" + Narrow(parts.group) + "|" +
                                      Narrow(parts.command) + "|" + Narrow(parts.argument) + "|" +
                                      Narrow(parts.value));
}

} // namespace
