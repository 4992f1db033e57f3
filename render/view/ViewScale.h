#pragma once

#include <climits>
#include <cstdint>

// The nearest int.
inline int ClampToInt(std::int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// value x numerator / denominator toward zero, through 64 bits and kept within int, so that a whole page
// scaled to a view stays right however wide or tall it is; the value itself for a denominator of 0.
inline int ScaleToward0(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return value;
    return ClampToInt(static_cast<std::int64_t>(value) * numerator / denominator);
}
