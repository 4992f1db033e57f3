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
const char* const kHeader = "tovix face files 1";

} // namespace

FaceFileCache::FaceFileCache(std::string path) : m_path(std::move(path))
{
    if (!m_path.empty())
        Read();
}

// One line a file, "file SIZE MODIFIED COUNT PATH", then one a face of it, "face INDEX USABLE BOLD ITALIC
// FAMILY" (the path and the family to the line's end, as UTF-8).
void FaceFileCache::Read()
{
    std::ifstream in(m_path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return;
    Entry* entry = nullptr;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "file")
        {
            Entry read;
            std::string file;
            fields >> read.size >> read.modified >> read.count;
            fields.get();
            std::getline(fields, file);
            entry = fields && !file.empty() ? &(m_entries[file] = read) : nullptr;
            continue;
        }
        Face face;
        int index = -1;
        int usable = 0;
        int bold = 0;
        int italic = 0;
        std::string family;
        fields >> index >> usable >> bold >> italic;
        fields.get();
        std::getline(fields, family);
        if (kind != "face" || !entry || !fields || index < 0)
        {
            m_entries.clear(); // damaged: every file is described again
            return;
        }
        face.usable = usable != 0;
        face.bold = bold != 0;
        face.italic = italic != 0;
        face.family = kernel::Utf8ToUtf16(family);
        entry->faces[index] = face;
    }
}

FaceFileCache::Entry* FaceFileCache::Current(const std::string& file)
{
    struct stat status = {};
    if (m_path.empty() || file.find('\n') != std::string::npos || stat(file.c_str(), &status) != 0)
        return nullptr;
    const long long modified =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    Entry& entry = m_entries[file];
    if (entry.size != static_cast<long long>(status.st_size) || entry.modified != modified)
    {
        entry = Entry{static_cast<long long>(status.st_size), modified, -1, {}};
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

bool FaceFileCache::Describe(const std::string& file, int index, std::u16string& family, bool& bold,
                             bool& italic)
{
    Entry* entry = Current(file);
    if (!entry)
        return DescribeFace(file, index, family, bold, italic);
    auto known = entry->faces.find(index);
    if (known == entry->faces.end())
    {
        Face face;
        face.usable = DescribeFace(file, index, face.family, face.bold, face.italic);
        known = entry->faces.emplace(index, face).first;
        m_changed = true;
    }
    const Face& face = known->second;
    if (face.usable)
    {
        family = face.family;
        bold = face.bold;
        italic = face.italic;
    }
    return face.usable;
}

void FaceFileCache::Save()
{
    if (!m_changed || m_path.empty())
        return;
    std::ostringstream out;
    out << kHeader << "\n";
    for (const auto& [file, entry] : m_entries)
    {
        out << "file " << entry.size << " " << entry.modified << " " << entry.count << " " << file << "\n";
        for (const auto& [index, face] : entry.faces)
        {
            std::string family;
            kernel::Utf16ToUtf8(face.family, family);
            if (family.find('\n') != std::string::npos)
                family.clear();
            out << "face " << index << " " << face.usable << " " << face.bold << " " << face.italic << " "
                << family << "\n";
        }
    }
    // A new file put in place of the old one, so that a reader never sees half of it.
    const std::string written = m_path + ".new";
    {
        std::ofstream file(written, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush())
            return;
    }
    if (std::rename(written.c_str(), m_path.c_str()) == 0)
        m_changed = false;
}

} // namespace tovix::gdi
