#pragma once

// Opening, reading and saving the files of the device folder. Another process or the user may have left
// anything there (a FIFO, a folder, a symlink): no call here blocks on a special file or creates a folder
// through a symlink.

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace tovix::profile
{

// An open descriptor, closed with the object.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : m_descriptor(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }
    int Get() const { return m_descriptor; }
    // Hands the descriptor over to the caller, who closes it.
    int Release();

private:
    int m_descriptor = -1;
};

// Opens name in the folder (a descriptor, or AT_FDCWD for a path) as a regular file, with open(2)'s flags and
// the mode for a file it creates. The open never waits on a FIFO or a device: they are refused with errno
// ENXIO, a folder with EISDIR. The descriptor is blocking once returned. O_NOFOLLOW in flags refuses a
// symlink in the last name (ELOOP).
Descriptor OpenRegularFile(int folder, const std::string& name, int flags, mode_t mode = 0600);

// Opens the folder name in the folder (O_PATH) without following a symlink in name: ELOOP for a symlink,
// ENOTDIR for anything else that is not a folder.
Descriptor OpenFolder(int folder, const std::string& name);

// Makes each missing folder of path ("a/b/c") below the folder with the mode, and opens the last: one name at
// a time from the folder before it, so that a symlink in the way is never followed (ELOOP) and nothing is
// made through it.
Descriptor MakeFolders(int folder, const std::string& path, mode_t mode);

// "/proc/self/fd/N": the path through which the calls that take only a path (chmod, getxattr) reach an open
// entry, an O_PATH one included, without looking its name up again.
std::string DescriptorPath(int descriptor);

// What a read or write of a whole buffer moved: every byte, or fewer when the file ended (error 0) or a call
// failed (error holds its errno).
struct Transfer
{
    size_t bytes = 0;
    int error = 0;
};
// read(2) and write(2) until size bytes have moved, going on after a call cut short by a signal or a short
// count. A write that moves nothing is an error (EIO), since a file has no end to write against.
Transfer ReadFully(int descriptor, void* buffer, size_t size);
Transfer WriteFully(int descriptor, const void* buffer, size_t size);

// The whole of a regular file; false when it is missing, not a regular file, larger than maxBytes or cannot
// be read.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes);

// Saves bytes as the file at path, whole or not at all: written to a temporary file beside it (mode 0600),
// synced and renamed over it, under an advisory lock on path + ".lock" so that processes sharing the device
// folder never mix their saves. false when any step fails (the old file is then left as it was).
bool SaveWholeFile(const std::string& path, const std::string& bytes);

} // namespace tovix::profile
