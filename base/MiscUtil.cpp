/*
 * Computes hashes, byte orders, coarse calendar counters, time texts and small geometry tests. The
 * functions keep no state. Those without a SYSTEMTIME argument read the local clock once and hand
 * it to the overload that does the work, so one result never mixes two readings.
 */
#include "base/MiscUtil.h"

#include "platform/kernel/Kernel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

std::uint32_t Fnv1Hash(const unsigned char* bytes, size_t length, std::uint32_t seed)
{
    std::uint32_t hash = seed;
    // A null pointer or a zero length returns the seed unchanged.
    for (size_t i = 0; bytes && i < length; i++)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

std::uint64_t ToNetworkOrder64(std::uint64_t value)
{
    unsigned char bytes[8];
    // The shifts run from 56 down to 0, so the value 1 gives seven zero bytes and then 01 on any
    // host.
    for (int i = 0; i < 8; i++)
        bytes[i] = static_cast<unsigned char>(value >> (56 - 8 * i));
    std::uint64_t ordered;
    static_assert(sizeof ordered == sizeof bytes);
    std::memcpy(&ordered, bytes, sizeof bytes);
    return ordered;
}

std::int64_t Int64FromInt(std::int32_t value)
{
    return value;
}

std::int64_t Int64FromUInt(std::uint32_t value)
{
    return value;
}

void SetInt64Unset(std::int64_t& value)
{
    value = -1;
}

void Int64ToHexReversed(std::uint64_t value, CString& out)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text(16, u'0');
    // The lowest four bits are written first, and all 16 places are filled, zeros included.
    for (size_t i = 0; i < 16; i++, value >>= 4)
        text[i] = digits[value & 15];
    out = CString(std::move(text));
}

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
    // 5 March 2010 gives 10 * 365 + 3 * 30 + 5 = 3745.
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
    // The constant shifts every result by the same amount, so it cancels out in a difference.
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

bool IsHttpsViaWap(const CString& url)
{
    CString upper = url;
    upper.MakeUpper();
    return upper.Find(u"HTTPS://") >= 0 && upper.Find(u"WAP") >= 0;
}

int AbsDiffX(const POINT& a, const POINT& b)
{
    // Widening before the subtraction keeps far-apart coordinates from overflowing int.
    return static_cast<int>(std::llabs(static_cast<long long>(a.x) - b.x));
}

int AbsDiffY(const POINT& a, const POINT& b)
{
    return static_cast<int>(std::llabs(static_cast<long long>(a.y) - b.y));
}

bool RangesOverlap(int a1, int a2, int b1, int b2)
{
    const auto inside = [](int point, int low, int high) { return point >= low && point <= high; };
    // Testing the ends both ways covers containment: [1, 9] has no end inside [3, 4], but 3 lies
    // inside [1, 9].
    return inside(a1, b1, b2) || inside(a2, b1, b2) || inside(b1, a1, a2) || inside(b2, a1, a2);
}

bool AbsNotLess(int a, int b)
{
    // The 64-bit absolute value also holds the magnitude of INT_MIN.
    return std::llabs(a) >= std::llabs(b);
}

bool FloatAbsNotLess(float a, float b)
{
    return std::fabs(a) >= std::fabs(b);
}

int PointDistance(const POINT& a, const POINT& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}
