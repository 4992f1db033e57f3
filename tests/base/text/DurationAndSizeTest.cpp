/*
 * Compares formatted durations and byte sizes with expected texts, mostly at the values where a
 * unit or a digit count changes.
 */
#include "base/text/DurationAndSize.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Utf8;

TEST(DurationAndSize, DurationsAndSizes)
{
    struct Duration
    {
        unsigned long long milliseconds;
        const char* expected;
    };
    // Milliseconds are cut off, not rounded, so 59999 stays at 59 seconds. Hours never roll over
    // into days and may need more than two digits: 3723000 is 3723 seconds, or 1 hour, 2 minutes
    // and 3 seconds.
    const Duration durations[] = {{3723000, "01:02:03"},
                                  {216000000, "60:00:00"},
                                  {0, "00:00:00"},
                                  {59999, "00:00:59"},
                                  {360000000000ULL, "100000:00:00"}};
    for (const Duration& row : durations)
    {
        SCOPED_TRACE(row.milliseconds);
        CString out;
        FormatDuration(row.milliseconds, out);
        EXPECT_EQ(row.expected, Utf8(out));
    }
    struct Size
    {
        long long bytes;
        const char* expected;
    };
    // A larger unit starts only above its bound: 1024 is still "1024B" and 1025 becomes "1.0K". K
    // has one decimal, M and G have two.
    const Size sizes[] = {
        {0, "0B"},          {1024, "1024B"},          {1025, "1.0K"},        {1048576, "1024.0K"},
        {1048577, "1.00M"}, {1073741824, "1024.00M"}, {1073741825, "1.00G"}, {5368709120LL, "5.00G"}};
    for (const Size& row : sizes)
    {
        SCOPED_TRACE(row.bytes);
        CString out;
        FormatByteSize(row.bytes, out);
        EXPECT_EQ(row.expected, Utf8(out));
    }
}

} // namespace
