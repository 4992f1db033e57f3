#pragma once

// What the face files told when they were last opened, kept in a file of the device folder, so that a start
// opens only the face files that are new or changed since, and a face is opened only to draw: each face's
// description and measures, a few of its glyphs (whether it has them, their advances at a cell height) and,
// for the fonts fontconfig knows, fontconfig's list with the folders it came from. A file's entry counts
// while its size and modification time are the ones recorded; the list while no folder of it has changed.

#include "platform/gdi/detail/FaceDescription.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tovix::gdi
{

class FaceFileCache
{
public:
    // The glyph facts kept per face: enough for what the first fonts ask of faces they never draw from (the
    // face list's sample character in every family), never the whole of a page's text.
    static constexpr int kMaxGlyphsPerFace = 64;

    // Reads the cache file (missing or damaged: an empty cache). An empty path keeps nothing.
    explicit FaceFileCache(std::string path);

    // CountFacesInFile's answer for the file.
    int CountFaces(const std::string& file);
    // DescribeFace's answer for the face.
    bool Describe(const std::string& file, int index, FaceDescription& description);
    // The faces fontconfig lists, as {path, index}, while none of the folders recorded with them has changed
    // since; false otherwise.
    bool InstalledFaces(std::vector<std::pair<std::string, int>>& faces);
    // Records fontconfig's list and the folders whose changes make it stale.
    void SetInstalledFaces(const std::vector<std::pair<std::string, int>>& faces,
                           const std::vector<std::string>& folders);

    // A glyph fact of a face described before: whether it has a glyph for the code point, and its advance at
    // a cell height (without any weight made up). false when not known.
    bool HasGlyph(const std::string& file, int index, char32_t codePoint, bool& has) const;
    bool Advance(const std::string& file, int index, char32_t codePoint, int height, int& advance) const;
    void LearnGlyph(const std::string& file, int index, char32_t codePoint, bool has);
    void LearnAdvance(const std::string& file, int index, char32_t codePoint, int height, int advance);

    // Writes the cache file when an entry was added or changed (a new file put in place of the old one).
    void Save();

private:
    struct Face
    {
        bool usable = false;
        FaceDescription description;
        std::map<char32_t, bool> glyphs;
        std::map<std::pair<char32_t, int>, int> advances;
    };
    struct Entry
    {
        long long size = -1;
        long long modified = -1; // nanoseconds
        int count = -1;          // -1: not counted yet
        std::map<int, Face> faces;
    };

    bool Read();
    // The file's entry, emptied when the file is not the one recorded; null when the file cannot be looked
    // at or its name cannot be kept.
    Entry* Current(const std::string& file);
    // The face's record when the file's entry holds it (looked at when read, not again).
    const Face* Known(const std::string& file, int index) const;
    Face* KnownToLearn(const std::string& file, int index);

    std::string m_path;
    std::map<std::string, Entry> m_entries;
    std::vector<std::pair<std::string, int>> m_installed;
    std::map<std::string, long long> m_installedFolders; // folder -> modification time
    bool m_changed = false;
};

} // namespace tovix::gdi
