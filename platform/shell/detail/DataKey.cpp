#include "platform/shell/detail/DataKey.h"

#include "platform/kernel/detail/OpenSslLibrary.h"
#include "platform/profile/detail/DeviceFile.h"
#include "platform/shell/detail/SecretKeyring.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovix::shell
{
namespace
{

// Bytes of OpenSSL's random generator, which is loaded for it; false when it cannot be.
bool RandomBytes(unsigned char* bytes, int count)
{
    const kernel::OpenSslLibrary* ssl = kernel::LoadOpenSsl();
    return ssl && ssl->RAND_bytes(bytes, count) == 1;
}

// In keys/ of the device folder: the old place of the key, and the name the key is kept under now.
constexpr const char* kOldKeyName = "data.key";
constexpr const char* kIdName = "device.id";
constexpr size_t kIdBytes = 16;
constexpr size_t kIdSize = 2 * kIdBytes;

std::atomic<KeyWrittenHook> g_keyWrittenHook{nullptr};

using tovix::profile::Descriptor;
using tovix::profile::ReadFully;
using tovix::profile::WriteFully;

std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t index = 0; index < size; ++index)
    {
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 15];
    }
    return text;
}

bool FromHex(const std::string& text, unsigned char* bytes, size_t size)
{
    if (text.size() != 2 * size)
        return false;
    const auto digit = [](char ch) {
        return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    };
    for (size_t index = 0; index < size; ++index)
    {
        const int high = digit(text[2 * index]);
        const int low = digit(text[2 * index + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[index] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// The file's bytes when it is a plain file of exactly size bytes, mode 0600 and the process's owner's; false
// (errno ENOENT when it is missing) otherwise.
bool ReadSoundFile(int folder, const std::string& name, unsigned char* out, size_t size)
{
    Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        return false;
    struct stat found = {};
    if (::fstat(file.Get(), &found) != 0 || !S_ISREG(found.st_mode) ||
        found.st_size != static_cast<off_t>(size) || (found.st_mode & 07777) != 0600 ||
        found.st_uid != ::geteuid())
    {
        errno = EPERM;
        return false;
    }
    unsigned char extra = 0;
    return ReadFully(file.Get(), out, size).bytes == size && ::read(file.Get(), &extra, 1) == 0;
}

// Writes the bytes to a temporary file of the folder and links it in under the name; true when a file of
// that name is there afterwards (this one, or one another process linked first).
bool LinkNewFile(int folder, const std::string& folderPath, const std::string& name,
                 const unsigned char* bytes, size_t size, KeyWrittenHook hook)
{
    std::string temporary = folderPath + "/." + name + ".XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0)
        return false;
    const bool written = ::fchmod(file.Get(), 0600) == 0 && WriteFully(file.Get(), bytes, size).error == 0 &&
                         ::fsync(file.Get()) == 0;
    if (written && hook)
        hook(temporary);
    const std::string temporaryName = temporary.substr(folderPath.size() + 1);
    // link never replaces: a file another process linked first stays and is the one used.
    const bool linked =
        written && (::linkat(folder, temporaryName.c_str(), folder, name.c_str(), 0) == 0 || errno == EEXIST);
    ::unlinkat(folder, temporaryName.c_str(), 0);
    return linked && ::fsync(folder) == 0;
}

bool Exists(int folder, const char* name)
{
    struct stat found = {};
    return ::fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) == 0;
}

// The name the device's key is kept under, made once (random, 32 hex digits) when make is set.
bool DeviceId(int keys, const std::string& keysPath, bool make, std::string& id)
{
    unsigned char text[kIdSize];
    if (!ReadSoundFile(keys, kIdName, text, kIdSize))
    {
        unsigned char fresh[kIdBytes];
        if (errno != ENOENT || !make || !RandomBytes(fresh, kIdBytes))
            return false;
        const std::string made = Hex(fresh, kIdBytes);
        if (!LinkNewFile(keys, keysPath, kIdName, reinterpret_cast<const unsigned char*>(made.data()),
                         kIdSize, nullptr) ||
            !ReadSoundFile(keys, kIdName, text, kIdSize))
            return false;
    }
    id.assign(reinterpret_cast<const char*>(text), kIdSize);
    unsigned char bytes[kIdBytes];
    return FromHex(id, bytes, kIdBytes);
}

// The canonical path, or empty.
std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Holds an exclusive lock on the device's keys/ while it exists, so that processes on one device make, move
// and read its key one at a time.
class FolderLock
{
public:
    explicit FolderLock(int folder) : m_folder(folder)
    {
        while (::flock(m_folder, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    ~FolderLock() { ::flock(m_folder, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_folder;
};

// Where the key of one device is kept: the keyring (when no keys folder was chosen and a session bus is
// there) and the key files of the keys folder, which must lie outside the device folder.
class KeyPlace
{
public:
    KeyPlace(std::string id, const std::string& deviceFolder) : m_id(std::move(id))
    {
        const char* chosen = std::getenv("TOVIX_KEYS");
        m_keyring = !(chosen && *chosen) && HasSessionBus();
        m_folderPath = KeysFolder();
        if (m_folderPath.empty() ||
            !tovix::profile::MakeFolders(m_folderPath[0] == '/' ? Root() : AT_FDCWD, m_folderPath, 0700)
                 .IsOpen())
            return;
        m_folder = Descriptor(::open(m_folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat found = {};
        const std::string folder = Canonical(m_folderPath);
        const std::string device = Canonical(deviceFolder);
        if (m_folder.Get() < 0 || ::fstat(m_folder.Get(), &found) != 0 || found.st_uid != ::geteuid() ||
            folder.empty() || device.empty() || folder == device || folder.rfind(device + "/", 0) == 0)
            m_folder = Descriptor();
    }

    bool Find(DataKey& key)
    {
        if (m_keyring && FindInKeyring(key))
            return true;
        return m_folder.Get() >= 0 && ReadSoundFile(m_folder.Get(), FileName(), key.bytes, DataKey::kSize);
    }

    // The key is kept, in the keyring when it takes it, else as a key file that is never replaced.
    bool Keep(const DataKey& key)
    {
        if (m_keyring && StoreKeyringSecret(m_id, Hex(key.bytes, DataKey::kSize)))
        {
            Remember(key);
            return true;
        }
        return m_folder.Get() >= 0 && LinkNewFile(m_folder.Get(), m_folderPath, FileName(), key.bytes,
                                                  DataKey::kSize, g_keyWrittenHook.load());
    }

private:
    using Bytes = std::array<unsigned char, DataKey::kSize>;

    static int Root()
    {
        static const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        return root;
    }
    // The keys the keyring gave in this run: a look-up there is a round trip to another process.
    static std::map<std::string, Bytes>& Remembered()
    {
        static std::map<std::string, Bytes> keys;
        return keys;
    }
    static std::mutex& RememberedLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::string FileName() const { return m_id + ".key"; }

    bool FindInKeyring(DataKey& key)
    {
        {
            std::lock_guard guard(RememberedLock());
            const auto found = Remembered().find(m_id);
            if (found != Remembered().end())
            {
                std::memcpy(key.bytes, found->second.data(), DataKey::kSize);
                return true;
            }
        }
        std::string secret;
        const bool found = LookupKeyringSecret(m_id, secret) && FromHex(secret, key.bytes, DataKey::kSize);
        explicit_bzero(secret.data(), secret.size());
        if (found)
            Remember(key);
        return found;
    }

    void Remember(const DataKey& key)
    {
        Bytes bytes;
        std::memcpy(bytes.data(), key.bytes, DataKey::kSize);
        std::lock_guard guard(RememberedLock());
        Remembered()[m_id] = bytes;
    }

    std::string m_id;
    bool m_keyring = false;
    std::string m_folderPath;
    Descriptor m_folder;
};

} // namespace

DataKey::~DataKey()
{
    explicit_bzero(bytes, sizeof bytes);
}

std::string KeysFolder()
{
    if (const char* chosen = std::getenv("TOVIX_KEYS"); chosen && *chosen)
        return chosen;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/tovix/keys";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tovix/keys";
    return {};
}

bool GetDataKey(const std::string& deviceFolder, bool create, DataKey& key)
{
    if (deviceFolder.empty())
        return false;
    const std::string keysPath = deviceFolder + "/keys";
    Descriptor keys(::open(keysPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (keys.Get() < 0)
        return false;
    const FolderLock lock(keys.Get());
    const bool old = Exists(keys.Get(), kOldKeyName);
    std::string id;
    if (!DeviceId(keys.Get(), keysPath, create || old, id))
        return false;
    KeyPlace place(id, deviceFolder);
    if (place.Find(key))
    {
        if (old)
            ::unlinkat(keys.Get(), kOldKeyName, 0);
        return true;
    }
    if (old)
    {
        // An old key that is not sound is refused and left where it is.
        if (!ReadSoundFile(keys.Get(), kOldKeyName, key.bytes, DataKey::kSize))
            return false;
        // NOTE: a key that cannot be moved out yet still opens what it sealed; it moves at a later use.
        if (place.Keep(key) && place.Find(key))
        {
            ::unlinkat(keys.Get(), kOldKeyName, 0);
            ::fsync(keys.Get());
        }
        return true;
    }
    if (!create)
        return false;
    DataKey fresh;
    return RandomBytes(fresh.bytes, DataKey::kSize) && place.Keep(fresh) && place.Find(key);
}

void SetKeyWrittenHook(KeyWrittenHook hook)
{
    g_keyWrittenHook.store(hook);
}

} // namespace tovix::shell
