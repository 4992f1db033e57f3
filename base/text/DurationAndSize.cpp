/*
 * Splits durations into clock fields and scales byte sizes to the largest fitting unit.
 */
#include "base/text/DurationAndSize.h"

void FormatDuration(unsigned long long milliseconds, CString& out)
{
    const unsigned long long seconds = milliseconds / 1000;
    // 3725000 ms are 3725 s, which split into 1, 2 and 5.
    out.Format(u"%2.2d:%2.2d:%2.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void FormatByteSize(long long bytes, CString& out)
{
    constexpr long long kKilo = 1024;
    constexpr long long kMega = kKilo * 1024;
    constexpr long long kGiga = kMega * 1024;
    // Each limit belongs to the smaller unit: 1024 stays in bytes, while 1536 becomes 1.5K.
    if (bytes <= kKilo)
        out.Format(u"%dB", bytes);
    else if (bytes <= kMega)
        out.Format(u"%3.1fK", static_cast<double>(bytes) / kKilo);
    else if (bytes <= kGiga)
        out.Format(u"%3.2fM", static_cast<double>(bytes) / kMega);
    else
        out.Format(u"%3.2fG", static_cast<double>(bytes) / kGiga);
}
