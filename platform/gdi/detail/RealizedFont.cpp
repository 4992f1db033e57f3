/*
 * Measures and draws characters for one LOGFONTW. The constructor picks the families and works out
 * the cell's metrics from the catalog's data, without opening a face. Advance and GlyphOf take
 * m_lock and go through EntryOf, which caches one entry per character; MakeEntry finds the first
 * family that has the glyph. Faces are opened when the catalog cannot answer, and images are
 * rendered when drawing needs them. Locks are taken in the order font, then face.
 */
#include "platform/gdi/detail/RealizedFont.h"

#include "platform/gdi/detail/FontFace.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <optional>

namespace tovix::gdi
{

namespace
{

// Embedded bitmaps are ignored so that an outline is loaded, which the made-up bold and slant
// need.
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
        // Ascent 1900 and descent 500 in a 24-pixel cell give 24 / 2400 = 0.01 pixels per unit.
        m_scale = static_cast<double>(cellHeight) / CellUnits(metrics);
        std::lock_guard lock(m_face->Lock());
        // Each SizedFace has a size object of its own, so fonts of different heights can share one
        // FT_Face.
        if (FT_New_Size(m_face->Face(), &m_size) != 0)
        {
            m_size = nullptr;
            return;
        }
        // FT_Request_Size changes the face's active size, so ours must be active first.
        FT_Activate_Size(m_size);
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        // A nominal request sets the em, not the cell, in 26.6 pixels: 2048 units at 0.01 are
        // 20.48 pixels, or 1311. Zero is avoided.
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
        // Another SizedFace on the same face may have made its own size active since.
        FT_Activate_Size(m_size);
        if (FT_Load_Glyph(face, glyphIndex, kLoadFlags) != 0)
            return false;
        FT_GlyphSlot slot = face->glyph;
        // Rounds 26.6 to whole pixels: 500 gives 532 >> 6 = 8.
        advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            if (m_makeBold)
            {
                // Widens across only, so the height stays and the advance grows by the same one
                // pixel. Both outline changes must come before FT_Render_Glyph, which turns the
                // outline into a bitmap.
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
            // Rows are copied singly because pitch can exceed the width. The copy is needed since
            // the next glyph loaded on this face overwrites the slot.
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
    // The chosen family takes slot 0 and the fallbacks follow in order, without repeating it. The
    // same slot number indexes m_families, m_faces, m_faceTried and m_slots.
    if (chosen)
        m_families.push_back(chosen);
    for (const FontFamily* fallback : m_catalog->Fallbacks())
    {
        if (fallback != chosen)
            m_families.push_back(fallback);
    }
    m_faces.resize(m_families.size());
    m_faceTried.resize(m_families.size(), false);
    m_slots.resize(m_families.size());
    for (std::size_t slot = 0; slot < m_families.size(); ++slot)
    {
        Slot& face = m_slots[slot];
        face.file = m_families[slot]->Closest(m_bold, m_italic, face.makeBold, face.makeItalic);
    }

    // The cell height first, from the chosen face's own proportions when the height is of the em.
    FaceMetrics metrics;
    // Proportions for when there is no chosen file: four fifths of the cell above the baseline,
    // and an em as tall as the cell.
    metrics.ascent = 4;
    metrics.descent = 1;
    metrics.unitsPerEm = 5;
    // Without a chosen family, slot 0 is a fallback or does not exist, so chosen is tested first.
    const bool makeBold = chosen && m_slots[0].file && m_slots[0].makeBold;
    if (chosen && m_slots[0].file)
        metrics = m_slots[0].file->metrics;
    // A negative height is the em's, a positive one the cell's, and zero asks for the default.
    // With ascent 1900, descent 500 and em 2048, -20 gives 20 * 2400 / 2048, or 23. The wide type
    // keeps the negation from overflowing.
    long long height = logFont.lfHeight;
    if (height < 0)
        height = std::llround(static_cast<double>(-height) * CellUnits(metrics) / metrics.unitsPerEm);
    else if (height == 0)
        height = defaultHeight;
    m_height = static_cast<int>(std::clamp<long long>(height, 1, kMaxHeight));

    const double scale = static_cast<double>(m_height) / CellUnits(metrics);
    m_ascent = std::clamp(RoundToInt(metrics.ascent * scale), 0, m_height);
    // What the cell has beyond the em: 24 - 20 = 4 in the 0.01 example.
    m_internalLeading = std::max(0, m_height - RoundToInt(metrics.unitsPerEm * scale));
    m_maxAdvance = static_cast<int>(std::ceil(metrics.maxAdvance * scale)) + (makeBold ? 1 : 0);
    const int underlineThickness = std::max(1, RoundToInt(metrics.underlineThickness * scale));
    // FreeType gives the underline's centre, negative below the baseline, so half the thickness is
    // taken off to reach its top. Ascent 19, position -200 and scale 0.01 give 19 + 2 - 0 = 21.
    // The clamp keeps the band inside the cell.
    const int underlineTop =
        m_ascent - RoundToInt(metrics.underlinePosition * scale) - underlineThickness / 2;
    m_underlineBand = {std::clamp(underlineTop, 0, std::max(0, m_height - underlineThickness)),
                       underlineThickness};
    const int strikeThickness = std::max(1, RoundToInt(metrics.strikeoutThickness * scale));
    // The strikeout position is already the line's top edge, so no half thickness is taken off.
    m_strikeOutBand = {std::clamp(m_ascent - RoundToInt(metrics.strikeoutPosition * scale), 0,
                                  std::max(0, m_height - strikeThickness)),
                       strikeThickness};
}

RealizedFont::~RealizedFont() = default;

// Opens the slot's face on first need and returns nullptr when it cannot be used. The attempt is
// marked beforehand, so a failed file is not opened again by this font.
SizedFace* RealizedFont::FaceAt(std::size_t slot)
{
    if (!m_faceTried[slot])
    {
        m_faceTried[slot] = true;
        const Slot& file = m_slots[slot];
        if (std::shared_ptr<FontFace> face = file.file ? m_catalog->Open(*file.file) : nullptr)
            m_faces[slot] =
                std::make_unique<SizedFace>(std::move(face), m_height, file.makeBold, file.makeItalic);
    }
    SizedFace* face = m_faces[slot].get();
    return face && face->Usable() ? face : nullptr;
}

// Asks the catalog first, which can spare opening the file. The slot must have a file; MakeEntry
// skips those without.
bool RealizedFont::HasGlyph(std::size_t slot, char32_t codePoint)
{
    bool has = false;
    if (m_catalog->KnownGlyph(*m_slots[slot].file, codePoint, has))
        return has;
    SizedFace* face = FaceAt(slot);
    has = face && face->GlyphIndex(codePoint) != 0;
    // Learned only when the face opened, so a file that failed is not recorded as lacking the
    // glyph.
    if (face)
        m_catalog->LearnGlyph(*m_slots[slot].file, codePoint, has);
    return has;
}

RealizedFont::Entry RealizedFont::SizedEntry(std::size_t slot, char32_t codePoint, bool missing)
{
    Entry entry;
    entry.slot = static_cast<int>(slot);
    entry.missing = missing;
    const Slot& file = m_slots[slot];
    int advance = 0;
    if (m_catalog->KnownAdvance(*file.file, codePoint, m_height, advance))
    {
        // The catalog holds advances without the made-up bold, so that fonts with and without it
        // can share them: a stored 9 is 10 here. The entry stays unrendered until GlyphOf wants
        // it.
        entry.advance = advance + (file.makeBold ? 1 : 0);
        return entry;
    }
    Render(codePoint, entry);
    if (entry.rendered)
        m_catalog->LearnAdvance(*file.file, codePoint, m_height, entry.advance - (file.makeBold ? 1 : 0));
    return entry;
}

void RealizedFont::Render(char32_t codePoint, Entry& entry)
{
    SizedFace* face = FaceAt(static_cast<std::size_t>(entry.slot));
    if (!face)
        return;
    // Glyph 0 is the face's own missing-character glyph.
    const FT_UInt index = entry.missing ? 0 : face->GlyphIndex(codePoint);
    int advance = 0;
    entry.rendered = face->Render(index, advance, entry.image);
    // An advance already taken from the catalog is kept, so rendering later does not change the
    // width that Advance reported.
    if (entry.rendered && entry.advance == 0)
        entry.advance = advance;
}

RealizedFont::Entry RealizedFont::MakeEntry(char32_t codePoint)
{
    Entry entry;
    if (codePoint < 0x20)
        return entry; // control characters take no room and draw nothing
    std::optional<std::size_t> missingGlyphSlot;
    for (std::size_t slot = 0; slot < m_families.size(); ++slot)
    {
        if (!m_slots[slot].file)
            continue;
        // The first family with a file supplies the missing-character glyph, but only after every
        // family has been asked.
        if (!missingGlyphSlot)
            missingGlyphSlot = slot;
        if (HasGlyph(slot, codePoint))
            return SizedEntry(slot, codePoint, false);
    }
    if (missingGlyphSlot)
        return SizedEntry(*missingGlyphSlot, codePoint, true);
    return entry;
}

RealizedFont::Entry& RealizedFont::EntryOf(char32_t codePoint)
{
    auto found = m_glyphs.find(codePoint);
    // Entries sit behind unique_ptr, so their addresses hold while the map grows; the image
    // pointers that GlyphOf gives out rely on this.
    if (found == m_glyphs.end())
        found = m_glyphs.emplace(codePoint, std::make_unique<Entry>(MakeEntry(codePoint))).first;
    return *found->second;
}

int RealizedFont::Advance(char32_t codePoint)
{
    std::lock_guard lock(m_lock);
    return EntryOf(codePoint).advance;
}

Glyph RealizedFont::GlyphOf(char32_t codePoint)
{
    std::lock_guard lock(m_lock);
    Entry& entry = EntryOf(codePoint);
    // Reached when the entry's width came from the catalog, or when an earlier load failed, which
    // is then tried again.
    if (!entry.rendered && entry.slot >= 0)
        Render(codePoint, entry);
    // A glyph with no coverage, such as a space, has an advance but a null image. The image
    // belongs to this font, so the caller must keep the font alive while using it.
    return Glyph{entry.advance, entry.image.coverage.empty() ? nullptr : &entry.image};
}

} // namespace tovix::gdi
