/*
 * A table of Content-Range texts is parsed and both the answer and the three resulting numbers are
 * compared.
 */
#include "base/url/ContentRange.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ContentRange, Parse)
{
    struct Row
    {
        const char16_t* text;
        bool answer;
        int first;
        int last;
        int total;
    };
    // Refused texts list their numbers too, because Parse stores what it has read before it fails:
    // "bytes 5" leaves first at 5 and the others as they were.
    const Row rows[] = {
        {u"bytes 0-299/900", true, 0, 299, 900},
        {u"bytes 0-5", true, 0, 5, 5},
        {u"bytes 100-199/*", true, 100, 199, ContentRange::kUnknown},
        {u"bytes 100-199/ * ", true, 100, 199, ContentRange::kUnknown},
        {u"bytes */700000", true, ContentRange::kUnknown, ContentRange::kUnknown, 700000}, // a 416's
        {u"bytes */*", false, ContentRange::kUnknown, ContentRange::kUnknown, -1},
        {u"bytes=7-8/9", true, 7, 8, 9},
        {u"bytes 5", false, 5, -1, -1},
        {u"bytes 0-", false, 0, -1, -1},
        {u"", false, -1, -1, -1},
        {u"bytes 0-3000000000/3000000001", false, 0, -1, -1}, // beyond 31 bits: refused, not wrapped
        {u"0-4/10", true, 0, 4, 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)));
        ContentRange range;
        // Preset to -1 so that a field Parse never wrote can be told from one it set to 0.
        range.first = range.last = range.total = -1;
        EXPECT_EQ(row.answer, ContentRange::Parse(range, row.text));
        EXPECT_EQ(row.first, range.first);
        EXPECT_EQ(row.last, range.last);
        EXPECT_EQ(row.total, range.total);
    }
}

} // namespace
