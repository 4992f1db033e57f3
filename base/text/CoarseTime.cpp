/*
 * Turns a broken-down time into counters on a calendar of 365-day years and 30-day months, and
 * into fixed-width texts. The overloads without a time argument read the local clock once and pass
 * it on.
 */
#include "base/text/CoarseTime.h"

#include "platform/kernel/Kernel.h"

namespace
{

SYSTEMTIME LocalTime()
{
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return time;
}

} // namespace

int ApproxDayNumber(const SYSTEMTIME& time)
{
    // Month lengths are ignored, so 31 January and 1 February of one year give the same number (30
    // + 31 = 60 + 1).
    return static_cast<WORD>(time.wYear - 2000) * 365 + time.wMonth * 30 + time.wDay;
}

int ApproxDayNumber()
{
    return ApproxDayNumber(LocalTime());
}

std::uint32_t SecondsFromTime(const SYSTEMTIME& time)
{
    std::uint32_t value = static_cast<std::uint32_t>(time.wYear) * 365 + time.wMonth * 30u + time.wDay;
    value = value * 24 + time.wHour;
    // The added constant cancels out when two values are subtracted, as does the unsigned
    // wrap-around.
    value = value * 60 + time.wMinute + 22541824u;
    return value * 60 + time.wSecond;
}

std::uint32_t ApproxSecondsNow()
{
    return SecondsFromTime(LocalTime());
}

void TimestampText(const SYSTEMTIME& time, CString& out)
{
    out.Format(u"%4d%02d%02d%02d%02d%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
               time.wSecond);
}

void TimestampText(CString& out)
{
    TimestampText(LocalTime(), out);
}

void ClockText(const SYSTEMTIME& time, CString& out)
{
    out.Format(u"%02d:%02d", time.wHour, time.wMinute);
}

void ClockText(CString& out)
{
    ClockText(LocalTime(), out);
}
