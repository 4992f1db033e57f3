#pragma once

// Small pure helpers: the FNV hash that keys the HTTP cache, 64-bit values, the coarse day and second
// counters of the schedules, time-stamp and clock texts, a URL test and the arithmetic of the view code.

#include "platform/mfc/CString.h"

#include <cstdint>

// 32-bit FNV hash in the XOR-then-multiply order (FNV-1a): hash := (hash XOR byte) x 16777619 for every byte,
// starting from the seed. The HTTP cache's keys depend on it.
std::uint32_t Fnv1Hash(const unsigned char* bytes, size_t length, std::uint32_t seed);

// The value with its most significant byte first in memory.
std::uint64_t ToNetworkOrder64(std::uint64_t value);
std::int64_t Int64FromInt(std::int32_t value);
std::int64_t Int64FromUInt(std::uint32_t value);
// -1 means "unset".
void SetInt64Unset(std::int64_t& value);
// 16 upper-case hexadecimal digits, the least significant first (0x1F gives "F100000000000000").
void Int64ToHexReversed(std::uint64_t value, CString& out);

// (year - 2000) x 365 + month x 30 + day of the local time; only differences are meaningful.
int ApproxDayNumber();
int ApproxDayNumber(const SYSTEMTIME& time);
// Seconds on the same coarse calendar, modulo 2^32; only differences of two values are meaningful.
std::uint32_t SecondsFromTime(const SYSTEMTIME& time);
std::uint32_t ApproxSecondsNow();
// "YYYYMMDDhhmmss" of the local time.
void TimestampText(CString& out);
void TimestampText(const SYSTEMTIME& time, CString& out);
// "HH:MM" of the local time.
void ClockText(CString& out);
void ClockText(const SYSTEMTIME& time, CString& out);

// True when the upper-cased URL holds both "HTTPS://" and "WAP".
bool IsHttpsViaWap(const CString& url);

int AbsDiffX(const POINT& a, const POINT& b);
int AbsDiffY(const POINT& a, const POINT& b);
// Whether the closed ranges [a1, a2] and [b1, b2] share a point.
bool RangesOverlap(int a1, int a2, int b1, int b2);
bool AbsNotLess(int a, int b);
bool FloatAbsNotLess(float a, float b);
// sqrt(dx^2 + dy^2), cut to an integer.
int PointDistance(const POINT& a, const POINT& b);
