#pragma once

// A font made real: a face of the catalog at one cell height and style, the fallback faces asked for the
// characters it lacks, and a cache of every glyph measured or drawn. Measuring and drawing read the same
// cache entry, so a measured advance is always the drawn one. A face is opened only when a glyph of it is
// drawn or measured without the catalog knowing it from an earlier opening.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/detail/FontCatalog.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tovix::gdi
{

class SizedFace;

// A glyph's coverage (0-255 per pixel), placed from the pen position on the baseline.
struct GlyphImage
{
    int left = 0; // columns right of the pen
    int top = 0;  // rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

struct Glyph
{
    int advance = 0;
    const GlyphImage* image = nullptr; // null: nothing to draw
};

class RealizedFont
{
public:
    static constexpr int kMaxHeight = 1024;

    // `defaultHeight` is used for lfHeight 0.
    RealizedFont(const LOGFONTW& logFont, int defaultHeight, std::shared_ptr<const FontCatalog> catalog);
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    int Height() const { return m_height; }
    int Ascent() const { return m_ascent; }
    int InternalLeading() const { return m_internalLeading; }
    int MaxAdvance() const { return m_maxAdvance; }
    bool Underline() const { return m_underline; }
    bool StrikeOut() const { return m_strikeOut; }
    // Lines across a run, as {top, thickness} from the cell's top.
    std::pair<int, int> UnderlineBand() const { return m_underlineBand; }
    std::pair<int, int> StrikeOutBand() const { return m_strikeOutBand; }

    // The glyph of a code point; the image pointer stays valid for the font's life. Any thread.
    Glyph GlyphOf(char32_t codePoint);
    // The glyph's advance alone: nothing is drawn, and no face opened that the catalog knows it of.
    int Advance(char32_t codePoint);

private:
    struct Entry
    {
        int advance = 0;
        GlyphImage image;
        int slot = -1;         // the face that draws it; -1: nothing to draw
        bool missing = false;  // drawn as that face's missing-glyph box
        bool rendered = false; // the image is made
    };
    // A face of the font: the catalog's file for the font's style, and what has to be made up of it.
    struct Slot
    {
        const FaceFile* file = nullptr;
        bool makeBold = false;
        bool makeItalic = false;
    };

    SizedFace* FaceAt(std::size_t slot);
    Entry MakeEntry(char32_t codePoint);
    // Whether the slot's face has the glyph, from the catalog or else from the face.
    bool HasGlyph(std::size_t slot, char32_t codePoint);
    // The entry of a glyph of the slot's face (its missing-glyph box when `missing`): its advance from the
    // catalog, or else rendered.
    Entry SizedEntry(std::size_t slot, char32_t codePoint, bool missing);
    void Render(char32_t codePoint, Entry& entry);
    Entry& EntryOf(char32_t codePoint);

    std::shared_ptr<const FontCatalog> m_catalog;
    std::vector<const FontFamily*> m_families; // the chosen face first, then the fallbacks
    std::vector<Slot> m_slots;                 // by slot of m_families
    bool m_bold;
    bool m_italic;
    int m_height = 0;
    int m_ascent = 0;
    int m_internalLeading = 0;
    int m_maxAdvance = 0;
    bool m_underline;
    bool m_strikeOut;
    std::pair<int, int> m_underlineBand{0, 1};
    std::pair<int, int> m_strikeOutBand{0, 1};

    std::mutex m_lock;                               // guards the faces and the cache
    std::vector<std::unique_ptr<SizedFace>> m_faces; // by slot of m_families, made when first needed
    std::vector<bool> m_faceTried;
    std::unordered_map<char32_t, std::unique_ptr<Entry>> m_glyphs;
};

} // namespace tovix::gdi
