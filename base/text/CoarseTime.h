#pragma once

// The coarse day and second counters of the schedules, and time-stamp and clock texts of the local time.

#include "platform/mfc/CString.h"

#include <cstdint>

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
