#pragma once

// Durations and byte sizes as the download and status texts show them.

#include "platform/mfc/CString.h"

// "HH:MM:SS" with whole hours (two digits at least).
void FormatDuration(unsigned long long milliseconds, CString& out);
// "1024B", "1.0K", "1.00M", "1.00G" as the size grows.
void FormatByteSize(long long bytes, CString& out);
