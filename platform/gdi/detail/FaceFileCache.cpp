/*
 * Remembers what opening a font file told, so that a later start can answer from a text file
 * instead. The constructor fills the maps through Read(); CountFaces and Describe go through
 * Current(), which empties a record whose file has changed, and then ask CountFacesInFile or
 * DescribeFace for what is missing. Glyph facts hang on the described faces and are looked up
 * without touching the disk, so a file has to be described first. Changes set m_changed and reach
 * the disk in Save(). There is no lock here: callers on several threads must hold their own.
 */
#include "platform/gdi/detail/FaceFileCache.h"

#include "platform/gdi/detail/FontFace.h"

#include "platform/kernel/detail/Utf8Text.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tovix::gdi
{

namespace
{

// The first line of the file; a cache of another layout is read as empty.
const char* const kHeader = "tovix face files 2";

// The modification time in nanoseconds, -1 when the path cannot be looked at.
long long ModifiedOf(const std::string& path, long long* size = nullptr)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return -1;
    if (size)
        *size = static_cast<long long>(status.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. Two changes within one
    // second can so still differ, as far as the file system records them.
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

// The rest of the line after one blank: a path or a family name.
std::string RestOf(std::istringstream& fields)
{
    std::string rest;
    // Takes off the blank that >> left before the text; otherwise it would become the first
    // character of the path. Blanks inside the text stay, which is why a path or name comes last
    // on its line.
    fields.get();
    std::getline(fields, rest);
    return rest;
}

// Records end at a newline, so a path holding one would split its line in two and could not be
// read back; Read() refuses an empty path as well.
bool Keepable(const std::string& text)
{
    return !text.empty() && text.find('\n') == std::string::npos;
}

} // namespace

FaceFileCache::FaceFileCache(std::string path) : m_path(std::move(path))
{
    // Read() may have filled part of the maps before it met the bad line, so all three are emptied
    // together rather than half believed.
    if (!m_path.empty() && !Read())
    {
        m_entries.clear(); // damaged: every file is described again
        m_installed.clear();
        m_installedFolders.clear();
    }
}

// One line a file, "file SIZE MODIFIED COUNT PATH", then one a face of it, "face INDEX USABLE BOLD ITALIC
// METRICS... FAMILY", each followed by its glyph facts, "glyph CODE HAS" and "advance CODE HEIGHT ADVANCE";
// before them fontconfig's list, "installed-folder MODIFIED PATH" and "installed INDEX PATH" (paths and the
// family to the line's end, as UTF-8).
bool FaceFileCache::Read()
{
    std::ifstream in(m_path, std::ios::binary);
    std::string line;
    // A missing file or another header is an empty cache, not a damaged one: true, with the maps
    // still empty.
    if (!std::getline(in, line) || line != kHeader)
        return true;
    // The records that the following lines belong to. Elements of a std::map keep their address
    // while others are added, so both pointers stay good as the loop fills the maps.
    Entry* entry = nullptr;
    Face* face = nullptr;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "installed-folder" || kind == "installed")
        {
            // The modification time for a folder, the face index for an installed face.
            long long number = -1;
            fields >> number;
            const std::string path = RestOf(fields);
            if (!fields || path.empty())
                return false;
            if (kind == "installed")
                m_installed.emplace_back(path, static_cast<int>(number));
            else
                m_installedFolders[path] = number;
        }
        else if (kind == "file")
        {
            Entry read;
            fields >> read.size >> read.modified >> read.count;
            const std::string file = RestOf(fields);
            // A file line that cannot be read leaves no entry, so a face line after it falls to
            // the last branch and the whole cache counts as damaged.
            entry = fields && !file.empty() ? &(m_entries[file] = read) : nullptr;
            // Without this, a glyph line straight after the file line would be added to a face of
            // the file before.
            face = nullptr;
        }
        else if (kind == "face" && entry)
        {
            int index = -1;
            int usable = 0;
            int bold = 0;
            int italic = 0;
            Face read;
            FaceMetrics& m = read.description.metrics;
            fields >> index >> usable >> bold >> italic >> m.ascent >> m.descent >> m.unitsPerEm >>
                m.maxAdvance >> m.underlinePosition >> m.underlineThickness >> m.strikeoutPosition >>
                m.strikeoutThickness;
            const std::string family = RestOf(fields);
            if (!fields || index < 0)
                return false;
            read.usable = usable != 0;
            read.description.bold = bold != 0;
            read.description.italic = italic != 0;
            read.description.family = kernel::Utf8ToUtf16(family);
            face = &(entry->faces[index] = read);
        }
        else if ((kind == "glyph" || kind == "advance") && face)
        {
            std::uint32_t code = 0;
            // What the numbers mean depends on the kind: "glyph 65 1" says that code point 65 has
            // a glyph, "advance 65 16 9" that its advance at height 16 is 9, kept under the key
            // {65, 16}.
            int first = 0;
            int second = 0;
            fields >> code >> first;
            if (kind == "advance")
                fields >> second;
            if (!fields)
                return false;
            if (kind == "glyph")
                face->glyphs[code] = first != 0;
            else
                face->advances[{code, first}] = second;
        }
        else
            return false;
    }
    return true;
}

FaceFileCache::Entry* FaceFileCache::Current(const std::string& file)
{
    long long size = -1;
    // -1 covers three cases alike: no cache file to keep things in, a name that cannot be written
    // to it, a file that stat cannot reach. The callers then get null and ask the font file
    // directly.
    const long long modified = m_path.empty() || !Keepable(file) ? -1 : ModifiedOf(file, &size);
    if (modified < 0)
        return nullptr;
    Entry& entry = m_entries[file];
    // A new entry starts with -1 for both values and so differs from the real file too: new and
    // changed files take the same way. The count and the faces go with the old values, since they
    // told of other contents.
    if (entry.size != size || entry.modified != modified)
    {
        entry = Entry{size, modified, -1, {}};
        m_changed = true;
    }
    return &entry;
}

int FaceFileCache::CountFaces(const std::string& file)
{
    Entry* entry = Current(file);
    if (!entry)
        return CountFacesInFile(file);
    if (entry->count < 0)
    {
        entry->count = CountFacesInFile(file);
        m_changed = true;
    }
    return entry->count;
}

bool FaceFileCache::Describe(const std::string& file, int index, FaceDescription& description)
{
    Entry* entry = Current(file);
    if (!entry)
        return DescribeFace(file, index, description);
    auto known = entry->faces.find(index);
    if (known == entry->faces.end())
    {
        // A face that cannot be described is recorded too, with usable false, so that asking this
        // object again does not open an unchanged file once more.
        Face face;
        face.usable = DescribeFace(file, index, face.description);
        known = entry->faces.emplace(index, face).first;
        m_changed = true;
    }
    const Face& face = known->second;
    if (face.usable)
        description = face.description;
    return face.usable;
}

bool FaceFileCache::InstalledFaces(std::vector<std::pair<std::string, int>>& faces)
{
    // Without folders nothing can tell whether the list is stale, so it is not used.
    if (m_installedFolders.empty())
        return false;
    for (const auto& [folder, modified] : m_installedFolders)
    {
        // A folder that has gone gives -1, while SetInstalledFaces records no time below 0, so a
        // removed folder makes the list stale as well.
        if (ModifiedOf(folder) != modified)
            return false;
    }
    faces = m_installed;
    return true;
}

void FaceFileCache::SetInstalledFaces(const std::vector<std::pair<std::string, int>>& faces,
                                      const std::vector<std::string>& folders)
{
    m_installed.clear();
    m_installedFolders.clear();
    for (const std::string& folder : folders)
    {
        const long long modified = ModifiedOf(folder);
        if (Keepable(folder) && modified >= 0)
            m_installedFolders[folder] = modified;
    }
    for (const auto& face : faces)
    {
        if (Keepable(face.first))
            m_installed.push_back(face);
    }
    m_changed = true;
}

// Takes the entry as it stands, without a stat, so that a glyph lookup costs a few map searches.
// Describe must have run for the file before, or an entry from an outdated cache file would be
// believed.
const FaceFileCache::Face* FaceFileCache::Known(const std::string& file, int index) const
{
    const auto entry = m_entries.find(file);
    if (entry == m_entries.end())
        return nullptr;
    const auto face = entry->second.faces.find(index);
    return face != entry->second.faces.end() && face->second.usable ? &face->second : nullptr;
}

FaceFileCache::Face* FaceFileCache::KnownToLearn(const std::string& file, int index)
{
    // The cast lifts the const that Known() adds; the face lies in this object's own m_entries,
    // which this method may change.
    Face* face = const_cast<Face*>(Known(file, index));
    // Glyph answers and advances share the limit: 40 of one and 24 of the other fill the 64. A
    // full face takes no new value for a fact it already holds either.
    if (!face || face->glyphs.size() + face->advances.size() >= static_cast<std::size_t>(kMaxGlyphsPerFace))
        return nullptr;
    m_changed = true;
    return face;
}

bool FaceFileCache::HasGlyph(const std::string& file, int index, char32_t codePoint, bool& has) const
{
    const Face* face = Known(file, index);
    if (!face)
        return false;
    const auto found = face->glyphs.find(codePoint);
    if (found == face->glyphs.end())
        return false;
    has = found->second;
    return true;
}

bool FaceFileCache::Advance(const std::string& file, int index, char32_t codePoint, int height,
                            int& advance) const
{
    const Face* face = Known(file, index);
    if (!face)
        return false;
    // The height must match exactly; an advance is not scaled from one kept at another height.
    const auto found = face->advances.find({codePoint, height});
    if (found == face->advances.end())
        return false;
    advance = found->second;
    return true;
}

void FaceFileCache::LearnGlyph(const std::string& file, int index, char32_t codePoint, bool has)
{
    if (Face* face = KnownToLearn(file, index))
        face->glyphs[codePoint] = has;
}

void FaceFileCache::LearnAdvance(const std::string& file, int index, char32_t codePoint, int height,
                                 int advance)
{
    if (Face* face = KnownToLearn(file, index))
        face->advances[{codePoint, height}] = advance;
}

void FaceFileCache::Save()
{
    if (!m_changed || m_path.empty())
        return;
    std::ostringstream out;
    out << kHeader << "\n";
    for (const auto& [folder, modified] : m_installedFolders)
        out << "installed-folder " << modified << " " << folder << "\n";
    for (const auto& [path, index] : m_installed)
        out << "installed " << index << " " << path << "\n";
    for (const auto& [file, entry] : m_entries)
    {
        out << "file " << entry.size << " " << entry.modified << " " << entry.count << " " << file << "\n";
        for (const auto& [index, face] : entry.faces)
        {
            std::string family;
            kernel::Utf16ToUtf8(face.description.family, family);
            if (family.find('\n') != std::string::npos)
                family.clear();
            const FaceMetrics& m = face.description.metrics;
            out << "face " << index << " " << face.usable << " " << face.description.bold << " "
                << face.description.italic << " " << m.ascent << " " << m.descent << " " << m.unitsPerEm
                << " " << m.maxAdvance << " " << m.underlinePosition << " " << m.underlineThickness << " "
                << m.strikeoutPosition << " " << m.strikeoutThickness << " " << family << "\n";
            // The cast makes the stream write the code point as a number, which Read() expects:
            // 65, not the letter.
            for (const auto& [code, has] : face.glyphs)
                out << "glyph " << static_cast<std::uint32_t>(code) << " " << has << "\n";
            for (const auto& [key, advance] : face.advances)
                out << "advance " << static_cast<std::uint32_t>(key.first) << " " << key.second << " "
                    << advance << "\n";
        }
    }
    // A new file put in place of the old one, so that a reader never sees half of it.
    const std::string written = m_path + ".new";
    {
        std::ofstream file(written, std::ios::binary | std::ios::trunc);
        file << out.str();
        // m_changed stays true on this way out, so a later Save() tries again, and the old cache
        // file is untouched.
        if (!file.flush())
            return;
    }
    // The block above has closed the new file by now, so its whole content is handed over before
    // the name changes. A failed rename also leaves m_changed set.
    if (std::rename(written.c_str(), m_path.c_str()) == 0)
        m_changed = false;
}

} // namespace tovix::gdi
