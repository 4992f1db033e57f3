#pragma once

// What the face files told when they were last opened, kept in a file of the device folder, so that a start
// opens only the face files that are new or changed since. A file's entry counts while its size and
// modification time are the ones recorded; any other file is opened and described as before.

#include <map>
#include <string>

namespace tovix::gdi
{

class FaceFileCache
{
public:
    // Reads the cache file (missing or damaged: an empty cache). An empty path keeps nothing.
    explicit FaceFileCache(std::string path);

    // CountFacesInFile's answer for the file.
    int CountFaces(const std::string& file);
    // DescribeFace's answer for the face.
    bool Describe(const std::string& file, int index, std::u16string& family, bool& bold, bool& italic);
    // Writes the cache file when an entry was added or changed (a new file put in place of the old one).
    void Save();

private:
    struct Face
    {
        bool usable = false;
        std::u16string family;
        bool bold = false;
        bool italic = false;
    };
    struct Entry
    {
        long long size = -1;
        long long modified = -1; // nanoseconds
        int count = -1;          // -1: not counted yet
        std::map<int, Face> faces;
    };

    void Read();
    // The file's entry, emptied when the file is not the one recorded; null when the file cannot be looked
    // at or its name cannot be kept.
    Entry* Current(const std::string& file);

    std::string m_path;
    std::map<std::string, Entry> m_entries;
    bool m_changed = false;
};

} // namespace tovix::gdi
