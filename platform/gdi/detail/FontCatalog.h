#pragma once

// The phone's fonts: the face files of the set the profile's [fonts] names (see Text.h), grouped into
// families of up to four styles, sorted by family name. What the files told when they were last opened comes
// from the device folder's cache (FaceFileCache.h), so that a face is opened only when a glyph of it is drawn
// or measured for the first time.

#include "platform/gdi/detail/FaceFileCache.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tovix::gdi
{

class FontFace;

struct FaceFile
{
    std::string path;
    int index = 0; // face within the file (font collections hold several)
    std::u16string family;
    bool bold = false;
    bool italic = false;
    FaceMetrics metrics;
};

struct FontFamily
{
    std::u16string name;
    // By style: [bold + 2 x italic]; null where the family has no such file.
    const FaceFile* styles[4] = {nullptr, nullptr, nullptr, nullptr};

    // The file for the style and which parts of it must be made (bold or slanted) because no file has them.
    const FaceFile* Closest(bool bold, bool italic, bool& makeBold, bool& makeItalic) const;
};

class FontCatalog
{
public:
    explicit FontCatalog(std::string cacheFile);
    // Keeps what was learnt of the faces' glyphs in the cache file.
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete; // families point into its own files
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The set in force; read on first use. Never null.
    static std::shared_ptr<const FontCatalog> Current();
    // Reads the profile again.
    static void Reload();

    // A family by name, compared without case; null when there is none.
    const FontFamily* Find(std::u16string_view name) const;
    // The family used for the system font and unknown names; null only for an empty set.
    const FontFamily* Default() const { return m_default; }
    const std::vector<const FontFamily*>& Fallbacks() const { return m_fallbacks; }
    const std::vector<FontFamily>& Families() const { return m_families; }
    // One of its files opened (null when it cannot be). A fallback's face stays open while the catalog is in
    // use: every font falls back to it, and opening it again repeats its set-up (a CJK face's hinting tables
    // take milliseconds); other faces close with the last font that uses them.
    std::shared_ptr<FontFace> Open(const FaceFile& file) const;

    // Glyph facts of a face, kept from an earlier opening (FaceFileCache); false when not known. Any thread.
    bool KnownGlyph(const FaceFile& file, char32_t codePoint, bool& has) const;
    bool KnownAdvance(const FaceFile& file, char32_t codePoint, int height, int& advance) const;
    void LearnGlyph(const FaceFile& file, char32_t codePoint, bool has) const;
    void LearnAdvance(const FaceFile& file, char32_t codePoint, int height, int advance) const;
    // Writes what was learnt to the cache file.
    void SaveKnown() const;

private:
    static std::shared_ptr<const FontCatalog> Load();

    std::vector<FaceFile> m_files;
    std::vector<FontFamily> m_families;
    const FontFamily* m_default = nullptr;
    std::vector<const FontFamily*> m_fallbacks;
    mutable std::mutex m_keptLock;
    mutable std::map<const FaceFile*, std::shared_ptr<FontFace>> m_kept;
    mutable std::mutex m_cacheLock;
    mutable FaceFileCache m_cache;
};

} // namespace tovix::gdi
