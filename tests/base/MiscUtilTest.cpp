/*
 * Checks the small helpers for hashing, 64-bit values, clock texts, URLs and view arithmetic
 * against fixed results. Times come from the Time helper, so the expected counters and texts do
 * not depend on the day of the run; the forms that read the device clock are checked just for
 * length or sign.
 */
#include "base/CoarseTime.h"
#include "base/Fnv1Hash.h"
#include "base/Int64Helpers.h"
#include "base/UrlUtil.h"
#include "base/ViewMath.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <string>

using tovix::test::Narrow;

namespace
{

// Fields not given here, the weekday and the milliseconds, stay 0.
SYSTEMTIME Time(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}

TEST(MiscUtil, HashesAndSixtyFourBitValues)
{
    const unsigned char a = 0x61;
    // With no bytes to hash the start value comes back, and the null pointer is not a problem.
    EXPECT_EQ(5u, Fnv1Hash(nullptr, 0, 5));
    // One round from start value 0: (0 xor 97) * 16777619 = 1627429043.
    EXPECT_EQ(1627429043u, Fnv1Hash(&a, 1, 0));
    const unsigned char foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(0xbf9cf968u,
              Fnv1Hash(foobar, 6, 2166136261u)); // the published FNV-1a value with the offset basis

    const std::uint64_t ordered = ToNetworkOrder64(0x0102030405060708ULL);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ordered);
    // Read byte by byte, so the most significant byte has to come first in memory whatever the
    // host's order.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(i + 1, bytes[i]);
    EXPECT_EQ(-1, Int64FromInt(-1));
    EXPECT_EQ(4294967295LL, Int64FromUInt(0xFFFFFFFFu));
    std::int64_t value = 9;
    SetInt64Unset(value);
    EXPECT_EQ(-1, value);

    CString hex;
    Int64ToHexReversed(0x1F, hex);
    // The lowest digit comes first and zeros fill up to 16 digits.
    EXPECT_EQ("F100000000000000", Narrow(hex));
    Int64ToHexReversed(0xFEDCBA9876543210ULL, hex);
    EXPECT_EQ("0123456789ABCDEF", Narrow(hex));
}

TEST(MiscUtil, TimeCountersAndTexts)
{
    // Years count from 2000 with 365 days, months with 30: 9 * 365 + 6 * 30 + 27 = 3492.
    EXPECT_EQ(3492, ApproxDayNumber(Time(2009, 6, 27, 0, 0, 0)));
    const SYSTEMTIME start = Time(2009, 6, 27, 23, 59, 30);
    // 30 seconds are left before midnight and 15 follow it, so the day change must add no jump.
    EXPECT_EQ(45u, SecondsFromTime(Time(2009, 6, 28, 0, 0, 15)) - SecondsFromTime(start));
    // The minutes times 60 exceed 32 bits, so the unsigned arithmetic wraps here as it must in the
    // function; the value is 301795170.
    EXPECT_EQ(((((2009u * 365 + 6 * 30 + 27) * 24 + 23) * 60 + 59 + 22541824u) * 60 + 30),
              SecondsFromTime(start));

    CString text;
    TimestampText(Time(2009, 6, 7, 8, 9, 5), text);
    EXPECT_EQ("20090607080905", Narrow(text));
    ClockText(Time(2009, 6, 7, 9, 5, 0), text);
    EXPECT_EQ("09:05", Narrow(text));
    ClockText(Time(2009, 6, 7, 23, 45, 0), text);
    EXPECT_EQ("23:45", Narrow(text));

    // The local-time forms read the device clock.
    TimestampText(text);
    EXPECT_EQ(14, text.GetLength());
    ClockText(text);
    EXPECT_EQ(5, text.GetLength());
    EXPECT_GT(ApproxDayNumber(), 0);
}

TEST(MiscUtil, UrlTestAndArithmetic)
{
    EXPECT_TRUE(IsHttpsViaWap(u"https://wap.example.com/"));
    // Case is ignored, and "wap" counts in the query as well as in the host.
    EXPECT_TRUE(IsHttpsViaWap(u"HTTPS://x/?via=Wap"));
    EXPECT_FALSE(IsHttpsViaWap(u"http://wap.example.com/"));
    EXPECT_FALSE(IsHttpsViaWap(u"https://www.example.com/"));

    EXPECT_EQ(7, AbsDiffX(POINT{3, 0}, POINT{-4, 9}));
    EXPECT_EQ(9, AbsDiffY(POINT{3, 0}, POINT{-4, 9}));
    EXPECT_EQ(5, PointDistance(POINT{0, 0}, POINT{3, 4}));
    // The true distance is about 1.41; the result is a whole number.
    EXPECT_EQ(1, PointDistance(POINT{0, 0}, POINT{1, 1}));

    struct Ranges
    {
        int a1, a2, b1, b2;
        bool overlap;
    };
    // Both ends belong to a range: 0..5 and 5..9 share the 5, while 0..5 and 6..9 share nothing.
    // The last rows swap the order of the ranges.
    const Ranges ranges[] = {{0, 5, 5, 9, true},
                             {0, 5, 6, 9, false},
                             {0, 10, 3, 4, true},
                             {3, 4, 0, 10, true},
                             {6, 9, 0, 5, false}};
    for (const Ranges& row : ranges)
    {
        SCOPED_TRACE(row.a1 * 1000 + row.b1);
        EXPECT_EQ(row.overlap, RangesOverlap(row.a1, row.a2, row.b1, row.b2));
    }
    EXPECT_TRUE(AbsNotLess(-5, 5));
    EXPECT_FALSE(AbsNotLess(4, -5));
    // The smallest int has no positive counterpart in an int, so its magnitude of 2147483648 must
    // be compared without overflowing.
    EXPECT_TRUE(AbsNotLess(-2147483647 - 1, 2147483647));
    EXPECT_TRUE(FloatAbsNotLess(-1.5f, 1.0f));
}

} // namespace
