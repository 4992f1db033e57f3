#pragma once

// What a face file tells of a face, as the font cache keeps it (FaceFileCache.h) and an opened face reports
// it (FontFace.h).

#include <string>

namespace tovix::gdi
{

// Vertical measures of a face in font units, as the phone's fonts report them (the Windows ascent and
// descent of the OS/2 table where there is one).
struct FaceMetrics
{
    int ascent = 0;
    int descent = 0; // positive, below the baseline
    int unitsPerEm = 0;
    int maxAdvance = 0;
    int underlinePosition = 0; // above the baseline (negative: below)
    int underlineThickness = 0;
    int strikeoutPosition = 0;
    int strikeoutThickness = 0;
};

// What a face tells of itself without drawing: its family name (the one Windows shows), whether it is bold or
// italic, its measures.
struct FaceDescription
{
    std::u16string family;
    bool bold = false;
    bool italic = false;
    FaceMetrics metrics;
};

} // namespace tovix::gdi
