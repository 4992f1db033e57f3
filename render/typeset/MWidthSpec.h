#pragma once

// A width a table or cell asks for: unset, in pixels or in percent of the surrounding width.
struct MWidthSpec
{
    static constexpr int kUnset = 0;
    static constexpr int kPixels = 1;
    static constexpr int kPercent = 2;

    int kind = kUnset;
    int value = 0;
};
