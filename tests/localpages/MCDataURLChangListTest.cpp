// The address replacement rules of mobile sites: the two keys an address is looked up by, an "ext:" text
// whose address part alone is replaced, and the gate of the setting and the mobile-site test.

#include "localpages/MCDataURLChangList.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

TEST(MCDataURLChangList, RulesMatchTheAddressOrItsOtherSpelling)
{
    MCDataURLChangList rules;
    rules.Add(u"http://wap.a.example", u"http://m.a.example/");
    rules.Add(u"3g.b.example/x", u"ext:go:local:http://m.b.example/");
    struct Row
    {
        const char16_t* text;
        int answer;
        const char* after;
    };
    const Row rows[] = {
        {u"http://wap.a.example/", 1, "http://m.a.example/"}, // the trailing "/" dropped
        {u"ext:go:guess:HTTP://3G.B.EXAMPLE/X", 1,
         "ext:go:local:http://m.b.example/"},                                   // lower case, no scheme
        {u"ext:go:guess:wap.a.example", 1, "ext:go:guess:http://m.a.example/"}, // the scheme put in front
        {u"ext:go:guess:wap.a.example=1", 0, "ext:go:guess:wap.a.example=1"},   // "=" is part of the address
        {u"http://wap.c.example/", 0, "http://wap.c.example/"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        CString text(row.text);
        EXPECT_EQ(rules.ApplyRules(text), row.answer);
        EXPECT_EQ(Utf8(text), row.after);
    }
}

TEST(MCDataURLChangList, NothingIsReplacedWithoutContentItems)
{
    CString text(u"http://wap.a.example/");
    EXPECT_EQ(MCDataURLChangList().ReplaceUrl(text), 0);
    EXPECT_EQ(Utf8(text), "http://wap.a.example/");
}

} // namespace
} // namespace tovix::test
