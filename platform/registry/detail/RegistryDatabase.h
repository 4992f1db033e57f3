#pragma once

// The registry's storage: one SQLite database file of keys and values. Not locked: the registry calls
// serialise every use of it. Names are UTF-16 and matched through their upper-case fold.

#include "platform/win/WinTypes.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovix::registry
{

using KeyId = std::int64_t;

// The ids of the three root keys in every database.
constexpr KeyId kClassesRootId = 1;
constexpr KeyId kCurrentUserId = 2;
constexpr KeyId kLocalMachineId = 3;

struct StoredValue
{
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct KeySummary
{
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;
    DWORD values = 0;
    DWORD maxValueNameLength = 0;
    DWORD maxValueLength = 0;
};

class RegistryDatabase
{
public:
    // Closes the file, moving what its WAL holds into it (all of it when no other process has it open).
    ~RegistryDatabase();
    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;

    // Opens or creates the file (mode 0600, WAL, every commit synced); null when it cannot be opened. A file
    // that is damaged (SQLite finds it corrupt or no database, or it is a folder, a FIFO ...) is moved aside
    // under a new name (path.damaged-<UTC time>, with its -wal and -shm), said in one line on standard error,
    // and a fresh one is made.
    static std::unique_ptr<RegistryDatabase> Open(const std::string& path);

    const std::string& Path() const { return m_path; }

    // Each answers ERROR_SUCCESS or an ERROR_* code (ERROR_FILE_NOT_FOUND for a missing key or value,
    // ERROR_NO_MORE_ITEMS past the last index, ERROR_CANTREAD / ERROR_CANTWRITE when the file fails).
    LONG KeyExists(KeyId key);
    LONG FindSubKey(KeyId parent, std::u16string_view name, KeyId& found);
    // The sub-key of that name, made unless it is there (another process may have made it since a look-up);
    // created tells whether this call made it.
    LONG CreateSubKey(KeyId parent, std::u16string_view name, KeyId& key, bool& created);
    LONG DeleteKeyTree(KeyId key);
    LONG SubKeyName(KeyId parent, DWORD index, std::u16string& name);
    LONG Summary(KeyId key, KeySummary& summary);

    LONG SetValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size);
    LONG GetValue(KeyId key, std::u16string_view name, StoredValue& value);
    LONG ValueAt(KeyId key, DWORD index, StoredValue& value);
    LONG DeleteValue(KeyId key, std::u16string_view name);

    // One transaction over the calls in between.
    LONG Begin();
    LONG Commit();
    void Rollback();

    // One read transaction over the calls in between: they see the file as it stood at the first read, and
    // a change fails.
    LONG BeginSnapshot();
    void EndSnapshot();

private:
    struct Connection;
    RegistryDatabase(std::string path, std::unique_ptr<Connection> connection);
    // One try at opening; found gets the file's status, damaged whether it is damaged.
    static std::unique_ptr<RegistryDatabase> OpenFile(const std::string& path, struct stat& found,
                                                      bool& damaged);

    std::string m_path;
    std::unique_ptr<Connection> m_connection;
};

} // namespace tovix::registry
