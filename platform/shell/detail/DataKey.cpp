#include "platform/shell/detail/DataKey.h"

#include "platform/kernel/detail/OpenSslLibrary.h"
#include "platform/profile/detail/DeviceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovix::shell
{
namespace
{

constexpr const char* kKeyName = "data.key";

std::atomic<KeyWrittenHook> g_keyWrittenHook{nullptr};

using tovix::profile::Descriptor;
using tovix::profile::ReadFully;
using tovix::profile::WriteFully;

// The key file's bytes when it is sound; false (errno ENOENT when it is missing) otherwise.
bool ReadKey(int keys, DataKey& key)
{
    Descriptor file(::openat(keys, kKeyName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        return false;
    struct stat found = {};
    if (::fstat(file.Get(), &found) != 0 || !S_ISREG(found.st_mode) || found.st_size != DataKey::kSize ||
        (found.st_mode & 07777) != 0600 || found.st_uid != ::geteuid())
    {
        errno = EPERM;
        return false;
    }
    unsigned char extra = 0;
    return ReadFully(file.Get(), key.bytes, DataKey::kSize).bytes == sizeof key.bytes &&
           ::read(file.Get(), &extra, 1) == 0;
}

// Writes a new key to a temporary file and links it in under the key's name; true when a key file is there
// afterwards (this one, or one another process linked first).
bool MakeKey(int keys, const std::string& keysPath)
{
    std::string temporary = keysPath + "/.data.key.XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0)
        return false;
    DataKey fresh;
    const kernel::OpenSslLibrary* ssl = kernel::LoadOpenSsl();
    const bool written =
        ssl && ::fchmod(file.Get(), 0600) == 0 && ssl->RAND_bytes(fresh.bytes, DataKey::kSize) == 1 &&
        WriteFully(file.Get(), fresh.bytes, DataKey::kSize).error == 0 && ::fsync(file.Get()) == 0;
    if (written)
        if (KeyWrittenHook hook = g_keyWrittenHook.load())
            hook(temporary);
    const std::string name = temporary.substr(keysPath.size() + 1);
    // link never replaces: a key another process linked first stays and is the one used.
    const bool linked = written && (::linkat(keys, name.c_str(), keys, kKeyName, 0) == 0 || errno == EEXIST);
    ::unlinkat(keys, name.c_str(), 0);
    return linked && ::fsync(keys) == 0;
}

} // namespace

DataKey::~DataKey()
{
    explicit_bzero(bytes, sizeof bytes);
}

bool GetDataKey(const std::string& deviceFolder, bool create, DataKey& key)
{
    if (deviceFolder.empty())
        return false;
    const std::string keysPath = deviceFolder + "/keys";
    Descriptor keys(::open(keysPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (keys.Get() < 0)
        return false;
    if (ReadKey(keys.Get(), key))
        return true;
    if (errno != ENOENT || !create)
        return false;
    return MakeKey(keys.Get(), keysPath) && ReadKey(keys.Get(), key);
}

void SetKeyWrittenHook(KeyWrittenHook hook)
{
    g_keyWrittenHook.store(hook);
}

} // namespace tovix::shell
