/*
 * Answers the time and sleep calls from whichever clock CurrentClock gives, so an installed test
 * clock governs them all. Both calendar calls go through TimeOfDay, which splits the time into
 * seconds and milliseconds, converts the seconds for the zone and has FillSystemTime store the
 * fields.
 */
#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/Clock.h"

#include <ctime>

namespace
{

void FillSystemTime(const std::tm& parts, int milliseconds, SYSTEMTIME* time)
{
    // std::tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(milliseconds);
}

enum class Zone
{
    Local,
    Utc
};

void TimeOfDay(Zone zone, SYSTEMTIME* time)
{
    if (!time)
        return;
    const auto now = tovix::kernel::CurrentClock().Now();
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    int milliseconds = static_cast<int>(sinceEpoch % 1000);
    // For -1 ms the division gives 0 s and -1 ms, which becomes -1 s and 999 ms: 23:59:59.999 on
    // 1969-12-31 in UTC.
    if (milliseconds < 0) // before 1970: floor, not truncate
    {
        milliseconds += 1000;
        --seconds;
    }
    std::tm parts{};
    const bool converted = zone == Zone::Local ? localtime_r(&seconds, &parts) != nullptr
                                               : gmtime_r(&seconds, &parts) != nullptr;
    if (!converted) // out of the C library's range: 1970-01-01, a Thursday
    {
        parts = std::tm{};
        parts.tm_mday = 1;
        parts.tm_year = 70;
        parts.tm_wday = 4;
    }
    FillSystemTime(parts, milliseconds, time);
}

} // namespace

void Sleep(DWORD milliseconds)
{
    tovix::kernel::CurrentClock().Sleep(milliseconds);
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; an unsigned difference
    // of two counts stays right across one wrap.
    return static_cast<DWORD>(tovix::kernel::CurrentClock().Ticks());
}

void GetLocalTime(SYSTEMTIME* time)
{
    TimeOfDay(Zone::Local, time);
}

void GetSystemTime(SYSTEMTIME* time)
{
    TimeOfDay(Zone::Utc, time);
}
