/*
 * Checks that ParseUrl splits an address into the base before the question mark and a list of
 * decoded name and value entries.
 */
#include "contracts/MPageSession.h"

#include <gtest/gtest.h>

namespace
{

TEST(MPageSession, ParsesAnExtPageText)
{
    MPageSession session;
    session.Add(u"kept", u"1");
    session.ParseUrl(u"ext:page:search?q=%D0%BC%D0%B8%D1%80&page=2&flag&q=again");
    EXPECT_EQ(session.GetBase(), u"ext:page:search");
    // Parsing appends: the entry added before stays at index 0 and the four parts of the query
    // follow.
    ASSERT_EQ(session.GetCount(), 5);
    EXPECT_EQ(session.GetValueOrEmpty(u"q"), u"мир"); // the first of two entries
    EXPECT_EQ(session.GetValueOrEmpty(u"page"), u"2");
    // A part without an equals sign is stored as a value with an empty name.
    EXPECT_EQ(session.GetAt(3).name, u"");
    EXPECT_EQ(session.GetAt(3).value, u"flag");
    EXPECT_EQ(session.GetAt(4).value, u"again");
}

TEST(MPageSession, TextWithoutQuery)
{
    MPageSession session;
    session.ParseUrl(u"ext:page:home");
    EXPECT_EQ(session.GetBase(), u"ext:page:home");
    EXPECT_EQ(session.GetCount(), 0);
    // Parsing again replaces the base, and an empty query adds no entry.
    session.ParseUrl(u"ext:page:settings?");
    EXPECT_EQ(session.GetBase(), u"ext:page:settings");
    EXPECT_EQ(session.GetCount(), 0);
}

} // namespace
