#pragma once

#include <string>

namespace tovix::test
{

// A fresh folder under the system's temporary folder, removed with everything in it when the object dies.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes a whole file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace tovix::test
