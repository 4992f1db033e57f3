#pragma once

// An opened face file, shared by every font drawn from it. FreeType faces must not be used by two threads at
// once, so each face has its own lock, held around every FreeType call on it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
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

class FontFace
{
public:
    // The face at index of the file, opened once per process; nullptr when it cannot be read.
    static std::shared_ptr<FontFace> Open(const std::string& path, int index);

    FontFace(FT_Face face, const FaceMetrics& metrics);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Hold while calling FreeType with Face().
    std::mutex& Lock() { return m_lock; }
    FT_Face Face() const { return m_face; }
    const FaceMetrics& Metrics() const { return m_metrics; }

private:
    std::mutex m_lock;
    FT_Face m_face;
    FaceMetrics m_metrics;
};

// How many faces a font file holds; 0 when it is not a font FreeType reads.
int CountFacesInFile(const std::string& path);
// The family name (the one Windows shows), and whether the face is bold or italic; false when the face
// cannot be read or is not scalable.
bool DescribeFace(const std::string& path, int index, std::u16string& family, bool& bold, bool& italic);

} // namespace tovix::gdi
