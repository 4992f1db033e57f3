/*
 * Opens, measures and names font faces through one FreeType library object. FontFace::Open hands
 * out shared faces, looking in a cache of weak pointers before it goes to the file, while
 * CountFacesInFile and DescribeFace open a face just long enough to read it. The cache's lock is
 * taken before the library's; closing a face needs the library's lock alone.
 */
#include "platform/gdi/detail/FontFace.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <utility>

namespace tovix::gdi
{

namespace
{

// FreeType's library object: opening and closing faces go through it and are serialised here.
class Library
{
public:
    Library()
    {
        // With no library, m_library stays null and Open returns nullptr for every file.
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }

    FT_Face Open(const std::string& path, int index)
    {
        std::lock_guard lock(m_lock);
        FT_Face face = nullptr;
        if (!m_library || FT_New_Face(m_library, path.c_str(), index, &face) != 0)
            return nullptr;
        return face;
    }

    void Close(FT_Face face)
    {
        std::lock_guard lock(m_lock);
        FT_Done_Face(face);
    }

private:
    std::mutex m_lock;
    FT_Library m_library = nullptr;
};

Library& TheLibrary()
{
    static Library* library = new Library; // faces may be closed by static destructors
    return *library;
}

// Gives the metrics in font units, with descent counted positive downwards. The OS/2 table's
// Windows ascent and descent replace the face's own when their sum is above zero.
FaceMetrics MeasureFace(FT_Face face)
{
    FaceMetrics metrics;
    metrics.unitsPerEm = face->units_per_EM;
    metrics.ascent = face->ascender;
    metrics.descent = -face->descender;
    metrics.maxAdvance = face->max_advance_width;
    metrics.underlinePosition = face->underline_position;
    metrics.underlineThickness = face->underline_thickness;
    metrics.strikeoutPosition = metrics.ascent / 3;
    metrics.strikeoutThickness = metrics.underlineThickness;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    {
        if (os2->usWinAscent + os2->usWinDescent > 0)
        {
            metrics.ascent = os2->usWinAscent;
            metrics.descent = os2->usWinDescent;
        }
        if (os2->yStrikeoutSize > 0)
        {
            metrics.strikeoutPosition = os2->yStrikeoutPosition;
            metrics.strikeoutThickness = os2->yStrikeoutSize;
        }
    }
    // RealizedFont divides by ascent + descent, so the sum must not be zero. An em of 1000 units
    // gives 800 and 200.
    if (metrics.ascent + metrics.descent <= 0)
    {
        metrics.ascent = metrics.unitsPerEm * 4 / 5;
        metrics.descent = metrics.unitsPerEm - metrics.ascent;
    }
    return metrics;
}

// The Windows-platform family name (name ID 1) in UTF-16, preferring US English.
std::u16string WindowsFamilyName(FT_Face face)
{
    std::u16string best;
    bool bestIsEnglish = false;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i)
    {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
            name.platform_id != TT_PLATFORM_MICROSOFT ||
            (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_UCS_4))
            continue;
        const bool english = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES;
        // The first name found is kept until a US English one replaces it. With German, English
        // and French in that order, German is taken, English replaces it and French is skipped.
        if (!best.empty() && (bestIsEnglish || !english))
            continue;
        std::u16string text;
        // Bytes 0x00 0x41 make 0x0041, "A"; an odd last byte is dropped.
        for (FT_UInt k = 0; k + 1 < name.string_len; k += 2) // UTF-16 big-endian
            text.push_back(static_cast<char16_t>((name.string[k] << 8) | name.string[k + 1]));
        best = std::move(text);
        bestIsEnglish = english;
    }
    if (best.empty() && face->family_name)
    {
        // The unsigned cast stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
        for (const char* c = face->family_name; *c; ++c)
            best.push_back(static_cast<unsigned char>(*c));
    }
    return best;
}

std::mutex g_facesLock;
// Weak pointers let a face close with its last font; the expired entry stays and is filled again
// by the next Open.
std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> g_faces;

} // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& path, int index)
{
    // Held through the whole open, so two threads asking for the same face cannot both load it.
    std::lock_guard lock(g_facesLock);
    std::weak_ptr<FontFace>& known = g_faces[{path, index}];
    if (std::shared_ptr<FontFace> face = known.lock())
        return face;
    FT_Face face = TheLibrary().Open(path, index);
    if (!face)
        return nullptr;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face))
    {
        TheLibrary().Close(face);
        return nullptr;
    }
    auto opened = std::make_shared<FontFace>(face, MeasureFace(face));
    // Recorded only on success, so a face that failed to open is tried again next time.
    known = opened;
    return opened;
}

// Takes over the FT_Face, which the destructor closes.
FontFace::FontFace(FT_Face face, const FaceMetrics& metrics) : m_face(face), m_metrics(metrics) {}

FontFace::~FontFace()
{
    TheLibrary().Close(m_face);
}

int CountFacesInFile(const std::string& path)
{
    FT_Face face = TheLibrary().Open(path, 0);
    if (!face)
        return 0;
    const int count = static_cast<int>(face->num_faces);
    TheLibrary().Close(face);
    return count;
}

bool DescribeFace(const std::string& path, int index, FaceDescription& description)
{
    FT_Face face = TheLibrary().Open(path, index);
    if (!face)
        return false;
    const bool usable = FT_IS_SCALABLE(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    if (usable)
    {
        // The description is written only for a usable face; otherwise the caller's stays as it
        // was.
        description.family = WindowsFamilyName(face);
        description.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        description.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        description.metrics = MeasureFace(face);
    }
    TheLibrary().Close(face);
    return usable;
}

} // namespace tovix::gdi
