/*
 * Checks the day and second counters and the clock texts made from a SYSTEMTIME. The counters
 * treat each month as 30 days and each year as 365, so they suit rough differences, not calendar
 * dates.
 */
#include "base/text/CoarseTime.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Narrow;

SYSTEMTIME Time(int year, int month, int day, int hour, int minute, int second)
{
    // Starting from zero leaves the weekday and milliseconds at 0.
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}

TEST(CoarseTime, TimeCountersAndTexts)
{
    // Counted from 2000: 9 * 365 + 6 * 30 + 27 = 3492.
    EXPECT_EQ(3492, ApproxDayNumber(Time(2009, 6, 27, 0, 0, 0)));
    const SYSTEMTIME start = Time(2009, 6, 27, 23, 59, 30);
    EXPECT_EQ(45u, SecondsFromTime(Time(2009, 6, 28, 0, 0, 15)) - SecondsFromTime(start));
    // The product exceeds 32 bits. Unsigned arithmetic wraps in a defined way, and differences
    // such as the 45 seconds across midnight above still come out right.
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
    // The current time is unpredictable, so only the length of the text can be checked.
    EXPECT_EQ(14, text.GetLength());
    ClockText(text);
    EXPECT_EQ(5, text.GetLength());
    EXPECT_GT(ApproxDayNumber(), 0);
}

} // namespace
