#include "platform/gdi/detail/RealizedFont.h"

#include "platform/gdi/detail/FontFace.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>

namespace tovix::gdi
{

namespace
{

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
constexpr FT_Pos kMadeBoldStrength = 64; // one pixel, in 26.6
// The slant of a face made italic: x += 0.2126 y, about 12 degrees.
constexpr FT_Matrix kSlant{0x10000, 0x0366A, 0, 0x10000};

int RoundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

int CellUnits(const FaceMetrics& metrics)
{
    return metrics.ascent + metrics.descent;
}

} // namespace

// One face of a font at the font's cell height, with the styles it has to make up.
class SizedFace
{
public:
    SizedFace(std::shared_ptr<FontFace> face, int cellHeight, bool makeBold, bool makeItalic)
        : m_face(std::move(face)), m_makeBold(makeBold), m_makeItalic(makeItalic)
    {
        const FaceMetrics& metrics = m_face->Metrics();
        m_scale = static_cast<double>(cellHeight) / CellUnits(metrics);
        std::lock_guard lock(m_face->Lock());
        if (FT_New_Size(m_face->Face(), &m_size) != 0)
        {
            m_size = nullptr;
            return;
        }
        FT_Activate_Size(m_size);
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        request.height = std::max<FT_Long>(1, std::lround(metrics.unitsPerEm * m_scale * 64));
        FT_Request_Size(m_face->Face(), &request);
    }

    ~SizedFace()
    {
        if (!m_size)
            return;
        std::lock_guard lock(m_face->Lock());
        FT_Done_Size(m_size);
    }

    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    bool Usable() const { return m_size != nullptr; }
    const FaceMetrics& Metrics() const { return m_face->Metrics(); }
    // Pixels per font unit.
    double Scale() const { return m_scale; }
    bool MakesBold() const { return m_makeBold; }

    FT_UInt GlyphIndex(char32_t codePoint)
    {
        std::lock_guard lock(m_face->Lock());
        return FT_Get_Char_Index(m_face->Face(), codePoint);
    }

    // The glyph's advance and coverage; false when FreeType cannot load it.
    bool Render(FT_UInt glyphIndex, int& advance, GlyphImage& image)
    {
        std::lock_guard lock(m_face->Lock());
        FT_Face face = m_face->Face();
        FT_Activate_Size(m_size);
        if (FT_Load_Glyph(face, glyphIndex, kLoadFlags) != 0)
            return false;
        FT_GlyphSlot slot = face->glyph;
        advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            if (m_makeBold)
            {
                FT_Outline_EmboldenXY(&slot->outline, kMadeBoldStrength, 0);
                advance += 1;
            }
            if (m_makeItalic)
                FT_Outline_Transform(&slot->outline, &kSlant);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
            slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return true; // measured, nothing to draw
        const FT_Bitmap& bitmap = slot->bitmap;
        image.left = slot->bitmap_left;
        image.top = slot->bitmap_top;
        image.width = static_cast<int>(bitmap.width);
        image.height = static_cast<int>(bitmap.rows);
        image.coverage.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int row = 0; row < image.height; ++row)
        {
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy(source, source + image.width, image.coverage.begin() + row * image.width);
        }
        return true;
    }

private:
    std::shared_ptr<FontFace> m_face; // outlives m_size
    FT_Size m_size = nullptr;
    bool m_makeBold;
    bool m_makeItalic;
    double m_scale = 1.0;
};

RealizedFont::RealizedFont(const LOGFONTW& logFont, int defaultHeight,
                           std::shared_ptr<const FontCatalog> catalog)
    : m_catalog(std::move(catalog)), m_bold(logFont.lfWeight >= FW_SEMIBOLD), m_italic(logFont.lfItalic != 0),
      m_underline(logFont.lfUnderline != 0), m_strikeOut(logFont.lfStrikeOut != 0)
{
    std::u16string faceName;
    for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i]; ++i)
        faceName.push_back(logFont.lfFaceName[i]);
    const FontFamily* chosen = faceName.empty() ? nullptr : m_catalog->Find(faceName);
    if (!chosen)
        chosen = m_catalog->Default();
    if (chosen)
        m_families.push_back(chosen);
    for (const FontFamily* fallback : m_catalog->Fallbacks())
    {
        if (fallback != chosen)
            m_families.push_back(fallback);
    }
    m_faces.resize(m_families.size());
    m_faceTried.resize(m_families.size(), false);

    // The cell height first, from the chosen face's own proportions when the height is of the em.
    FaceMetrics metrics;
    metrics.ascent = 4;
    metrics.descent = 1;
    metrics.unitsPerEm = 5;
    std::shared_ptr<FontFace> primary;
    bool makeBold = false;
    bool makeItalic = false;
    if (chosen)
    {
        if (const FaceFile* file = chosen->Closest(m_bold, m_italic, makeBold, makeItalic))
            primary = m_catalog->Open(*file);
    }
    if (primary)
        metrics = primary->Metrics();
    long long height = logFont.lfHeight;
    if (height < 0)
        height = std::llround(static_cast<double>(-height) * CellUnits(metrics) / metrics.unitsPerEm);
    else if (height == 0)
        height = defaultHeight;
    m_height = static_cast<int>(std::clamp<long long>(height, 1, kMaxHeight));

    const double scale = static_cast<double>(m_height) / CellUnits(metrics);
    m_ascent = std::clamp(RoundToInt(metrics.ascent * scale), 0, m_height);
    m_internalLeading = std::max(0, m_height - RoundToInt(metrics.unitsPerEm * scale));
    m_maxAdvance = static_cast<int>(std::ceil(metrics.maxAdvance * scale)) + (makeBold ? 1 : 0);
    const int underlineThickness = std::max(1, RoundToInt(metrics.underlineThickness * scale));
    const int underlineTop =
        m_ascent - RoundToInt(metrics.underlinePosition * scale) - underlineThickness / 2;
    m_underlineBand = {std::clamp(underlineTop, 0, std::max(0, m_height - underlineThickness)),
                       underlineThickness};
    const int strikeThickness = std::max(1, RoundToInt(metrics.strikeoutThickness * scale));
    m_strikeOutBand = {std::clamp(m_ascent - RoundToInt(metrics.strikeoutPosition * scale), 0,
                                  std::max(0, m_height - strikeThickness)),
                       strikeThickness};
    if (primary)
    {
        m_faces[0] = std::make_unique<SizedFace>(std::move(primary), m_height, makeBold, makeItalic);
        m_faceTried[0] = true;
    }
}

RealizedFont::~RealizedFont() = default;

SizedFace* RealizedFont::FaceAt(std::size_t slot)
{
    if (!m_faceTried[slot])
    {
        m_faceTried[slot] = true;
        bool makeBold = false;
        bool makeItalic = false;
        if (const FaceFile* file = m_families[slot]->Closest(m_bold, m_italic, makeBold, makeItalic))
        {
            if (std::shared_ptr<FontFace> face = m_catalog->Open(*file))
                m_faces[slot] = std::make_unique<SizedFace>(std::move(face), m_height, makeBold, makeItalic);
        }
    }
    SizedFace* face = m_faces[slot].get();
    return face && face->Usable() ? face : nullptr;
}

RealizedFont::Entry RealizedFont::MakeEntry(char32_t codePoint)
{
    Entry entry;
    if (codePoint < 0x20)
        return entry; // control characters take no room and draw nothing
    SizedFace* missingGlyphFace = nullptr;
    for (std::size_t slot = 0; slot < m_families.size(); ++slot)
    {
        SizedFace* face = FaceAt(slot);
        if (!face)
            continue;
        if (!missingGlyphFace)
            missingGlyphFace = face;
        if (const FT_UInt index = face->GlyphIndex(codePoint))
        {
            face->Render(index, entry.advance, entry.image);
            return entry;
        }
    }
    if (missingGlyphFace)
        missingGlyphFace->Render(0, entry.advance, entry.image);
    return entry;
}

Glyph RealizedFont::GlyphOf(char32_t codePoint)
{
    std::lock_guard lock(m_lock);
    auto found = m_glyphs.find(codePoint);
    if (found == m_glyphs.end())
        found = m_glyphs.emplace(codePoint, std::make_unique<Entry>(MakeEntry(codePoint))).first;
    const Entry& entry = *found->second;
    return Glyph{entry.advance, entry.image.coverage.empty() ? nullptr : &entry.image};
}

} // namespace tovix::gdi
