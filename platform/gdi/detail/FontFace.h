#pragma once

// An opened face file, shared by every font drawn from it. FreeType faces must not be used by two threads at
// once, so each face has its own lock, held around every FreeType call on it.

#include "platform/gdi/detail/FaceDescription.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>

namespace tovix::gdi
{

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
// false when the face cannot be read or is not scalable.
bool DescribeFace(const std::string& path, int index, FaceDescription& description);

} // namespace tovix::gdi
