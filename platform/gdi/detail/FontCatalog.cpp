/*
 * Builds the set of fonts in use and answers lookups in it by name and style. Load() takes the
 * faces from the profile's files or from fontconfig, has them described through the cache, groups
 * them by folded name and then picks the default and the fallbacks. The links between these lists
 * are plain addresses into m_files and m_families, so neither may change after Load().
 * g_currentLock guards which catalog is in force, m_cacheLock the glyph facts, m_keptLock the
 * opened fallback faces. Users hold a catalog by shared_ptr, so a reload leaves them the old one
 * until they let go.
 */
#include "platform/gdi/detail/FontCatalog.h"

#include "platform/gdi/detail/FontFace.h"
#include "platform/gdi/detail/FontObject.h"
#include "platform/gdi/detail/FontSet.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace tovix::gdi
{

namespace
{

const char* const kDefaultFamily = "DejaVu Sans";
// In the device folder: what the face files told when they were last opened.
const char* const kCacheFile = "/fonts.cache";
const char* const kDefaultFallbacks[] = {"DejaVu Sans", "WenQuanYi Micro Hei"};

// Folds the 26 ASCII letters and leaves other characters alone: "DejaVu Sans" becomes "dejavu
// sans", while an accented capital keeps its case.
char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string Folded(std::u16string_view name)
{
    std::u16string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), Fold);
    return folded;
}

using FileIndex = std::pair<std::string, int>;

// The folders fontconfig reads, and every folder below them: a font added, removed or replaced in any of them
// changes that folder's modification time.
std::vector<std::string> FontFolders(FcConfig* config)
{
    // A set, because fontconfig may name a folder that also lies below another one it names; each
    // is then recorded once.
    std::set<std::string> folders;
    FcStrList* list = FcConfigGetFontDirs(config);
    while (FcChar8* folder = list ? FcStrListNext(list) : nullptr)
    {
        std::error_code error;
        const std::filesystem::path top(reinterpret_cast<const char*>(folder));
        if (!std::filesystem::is_directory(top, error))
            continue;
        folders.insert(top.string());
        // The overloads with an error_code report a folder that cannot be read instead of throwing
        // out of the loading of the fonts.
        for (std::filesystem::recursive_directory_iterator below(top, error), end; !error && below != end;
             below.increment(error))
        {
            if (below->is_directory(error))
                folders.insert(below->path().string());
        }
    }
    if (list)
        FcStrListDone(list);
    return {folders.begin(), folders.end()};
}

// Every scalable TrueType or OpenType face fontconfig knows, sorted by path so that the same machine always
// gives the same set. fontconfig's configuration is read only when no list is cached or a font folder has
// changed since.
std::vector<FileIndex> InstalledFaces(FaceFileCache& cache)
{
    std::vector<FileIndex> faces;
    if (cache.InstalledFaces(faces))
        return faces;
    FcConfig* config = FcInitLoadConfigAndFonts();
    // Nothing is recorded on this way out, so the next load asks fontconfig again.
    if (!config)
        return faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i)
    {
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format);
        const std::string kind = format ? reinterpret_cast<const char*>(format) : "";
        // fontconfig puts the number of a named instance of a variable font in the bits above the
        // lower 16, so 0x10000 would be instance 1 of face 0, not a face of its own.
        if ((kind == "TrueType" || kind == "CFF") && index >= 0 && index < 0x10000) // not named instances
            faces.emplace_back(reinterpret_cast<const char*>(file), index);
    }
    // The file names belong to the set's patterns; they were copied into strings above, so the set
    // may go now.
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(faces.begin(), faces.end());
    // Must come before FcConfigDestroy, as FontFolders still asks the configuration for its
    // folders.
    cache.SetInstalledFaces(faces, FontFolders(config));
    FcConfigDestroy(config);
    return faces;
}

// Every face of each named file.
std::vector<FileIndex> NamedFaces(const std::vector<std::string>& paths, FaceFileCache& cache)
{
    std::vector<FileIndex> faces;
    for (const std::string& path : paths)
    {
        // The profile's order of files is kept, and it matters: in Load() the first file of a
        // family and style wins. A count of 0 or less adds nothing.
        const int count = cache.CountFaces(path);
        for (int index = 0; index < count; ++index)
            faces.emplace_back(path, index);
    }
    return faces;
}

std::mutex g_currentLock;
std::shared_ptr<const FontCatalog> g_current;

// At the end of the run, what the catalog in force learnt is kept, even while fonts that never go still use
// it.
struct SaveAtExit
{
    // g_saveAtExit is defined after the lock and the pointer, so it is destroyed before them and
    // both can still be used here.
    ~SaveAtExit()
    {
        std::lock_guard lock(g_currentLock);
        if (g_current)
            g_current->SaveKnown();
    }
} g_saveAtExit;

} // namespace

const FaceFile* FontFamily::Closest(bool bold, bool italic, bool& makeBold, bool& makeItalic) const
{
    // Prefer the exact style, then one that has the slant (a slant made up looks worse than weight), then
    // the regular face.
    const int wanted = (bold ? 1 : 0) + (italic ? 2 : 0);
    // Rows are the wanted style, entries the styles to try, numbered bold + 2 x italic. Bold
    // italic is row 3; in a family with just regular and bold, 3 and 2 are missing and 1 is taken,
    // so makeBold is false and makeItalic true.
    const int order[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    for (int candidate : order[wanted])
    {
        if (!styles[candidate])
            continue;
        // Weight or slant is made up where it was asked for and the face lacks it. A face that has
        // more than was asked, such as a bold one for regular text, is used as it is.
        makeBold = bold && !(candidate & 1);
        makeItalic = italic && !(candidate & 2);
        return styles[candidate];
    }
    return nullptr;
}

std::shared_ptr<const FontCatalog> FontCatalog::Current()
{
    // Held during Load(), so that a second thread asking at the same time waits for the set
    // instead of reading the fonts again.
    std::lock_guard lock(g_currentLock);
    if (!g_current)
        g_current = Load();
    return g_current;
}

void FontCatalog::Reload()
{
    std::shared_ptr<const FontCatalog> current;
    {
        std::lock_guard lock(g_currentLock);
        current = g_current;
    }
    if (current) // what it learnt is read by the new one
        current->SaveKnown();
    // Loaded without the lock: meanwhile Current() goes on handing out the old catalog, if there
    // is one, rather than waiting for the files.
    std::shared_ptr<const FontCatalog> fresh = Load();
    std::lock_guard lock(g_currentLock);
    g_current = std::move(fresh);
}

FontCatalog::FontCatalog(std::string cacheFile) : m_cache(std::move(cacheFile)) {}

FontCatalog::~FontCatalog()
{
    SaveKnown();
}

void FontCatalog::SaveKnown() const
{
    std::lock_guard lock(m_cacheLock);
    m_cache.Save();
}

std::shared_ptr<const FontCatalog> FontCatalog::Load()
{
    const std::string device = profile::DeviceFolder();
    auto catalog = std::make_shared<FontCatalog>(device.empty() ? std::string() : device + kCacheFile);
    // Used without m_cacheLock, since no other thread can know this catalog before Load() returns
    // it.
    FaceFileCache& cache = catalog->m_cache;
    const std::vector<std::string> named = profile::GetList("fonts", "files");
    for (const auto& [path, index] : named.empty() ? InstalledFaces(cache) : NamedFaces(named, cache))
    {
        FaceDescription description;
        // A face without a family name is left out, as there would be no name to find it by.
        if (cache.Describe(path, index, description) && !description.family.empty())
            catalog->m_files.push_back(FaceFile{path, index, description.family, description.bold,
                                                description.italic, description.metrics});
    }
    // Written now, before any glyph fact is learnt, so that the descriptions are kept even if the
    // run ends without its exit steps.
    cache.Save();

    std::map<std::u16string, FontFamily> byName;
    // Starts once m_files is complete: the styles point at its elements, and a later push_back
    // could move them.
    for (const FaceFile& file : catalog->m_files)
    {
        // Names that differ in ASCII case share one family, shown in the spelling of its first
        // file. The map's order also sorts m_families by folded name.
        FontFamily& family = byName[Folded(file.family)];
        if (family.name.empty())
            family.name = file.family;
        const FaceFile*& slot = family.styles[(file.bold ? 1 : 0) + (file.italic ? 2 : 0)];
        if (!slot)
            slot = &file;
    }
    for (auto& [folded, family] : byName)
        catalog->m_families.push_back(family);

    const std::string defaultName = profile::GetString("fonts", "default", kDefaultFamily);
    // Find() returns addresses inside m_families, so the default and the fallbacks are looked up
    // after the last family is added.
    catalog->m_default = catalog->Find(kernel::Utf8ToUtf16(defaultName));
    if (!catalog->m_default && !catalog->m_families.empty())
        catalog->m_default = &catalog->m_families.front();

    std::vector<std::string> fallbacks = profile::GetList("fonts", "fallback");
    if (fallbacks.empty())
        fallbacks.assign(std::begin(kDefaultFallbacks), std::end(kDefaultFallbacks));
    for (const std::string& name : fallbacks)
    {
        // A name without a family in the set is passed over; the others keep their order.
        if (const FontFamily* family = catalog->Find(kernel::Utf8ToUtf16(name)))
            catalog->m_fallbacks.push_back(family);
    }
    return catalog;
}

std::shared_ptr<FontFace> FontCatalog::Open(const FaceFile& file) const
{
    // Compares addresses, not contents: the file must be the catalog's own FaceFile, as a family's
    // styles give it. A copy would not be known as a fallback's.
    const bool fallback =
        std::any_of(m_fallbacks.begin(), m_fallbacks.end(),
                    [&file](const FontFamily* family)
                    {
                        return std::find(std::begin(family->styles), std::end(family->styles), &file) !=
                               std::end(family->styles);
                    });
    if (!fallback)
        return FontFace::Open(file.path, file.index);
    // Held while the face is opened, so that two threads cannot open the same one twice. A failed
    // opening leaves the slot null, and the next call tries again.
    std::lock_guard lock(m_keptLock);
    std::shared_ptr<FontFace>& face = m_kept[&file];
    if (!face)
        face = FontFace::Open(file.path, file.index);
    return face;
}

bool FontCatalog::KnownGlyph(const FaceFile& file, char32_t codePoint, bool& has) const
{
    // Looking up needs the lock too, as another thread may be adding to the same map through
    // LearnGlyph or LearnAdvance.
    std::lock_guard lock(m_cacheLock);
    return m_cache.HasGlyph(file.path, file.index, codePoint, has);
}

bool FontCatalog::KnownAdvance(const FaceFile& file, char32_t codePoint, int height, int& advance) const
{
    std::lock_guard lock(m_cacheLock);
    return m_cache.Advance(file.path, file.index, codePoint, height, advance);
}

void FontCatalog::LearnGlyph(const FaceFile& file, char32_t codePoint, bool has) const
{
    std::lock_guard lock(m_cacheLock);
    m_cache.LearnGlyph(file.path, file.index, codePoint, has);
}

void FontCatalog::LearnAdvance(const FaceFile& file, char32_t codePoint, int height, int advance) const
{
    std::lock_guard lock(m_cacheLock);
    m_cache.LearnAdvance(file.path, file.index, codePoint, height, advance);
}

const FontFamily* FontCatalog::Find(std::u16string_view name) const
{
    // Both sides are folded at each search, because a family keeps its name as the file spells it.
    const std::u16string wanted = Folded(name);
    for (const FontFamily& family : m_families)
    {
        if (Folded(family.name) == wanted)
            return &family;
    }
    return nullptr;
}

void ReloadFonts()
{
    // The new catalog is in force before ForgetSystemFont runs; the other way round, whoever
    // called Current() in between would still get the old set.
    FontCatalog::Reload();
    ForgetSystemFont();
}

} // namespace tovix::gdi
