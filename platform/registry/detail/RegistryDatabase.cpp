#include "platform/registry/detail/RegistryDatabase.h"

#include "platform/mfc/CString.h"
#include "platform/registry/Registry.h"

#include <sqlite3.h>

#include "platform/profile/detail/DeviceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

namespace tovix::registry
{
namespace
{

// Names are UTF-16 blobs: SQLite's own text conversion would mangle a lone surrogate.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS vals(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES
  (1, 0, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),
  (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),
  (3, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE');
)sql";

const char* const kKeyExists = "SELECT 1 FROM keys WHERE id = ?1";
const char* const kFindSubKey = "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2";
// Another process may make the same key or value between a look-up and the write: one statement each
// does both.
const char* const kInsertKey =
    "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3) ON CONFLICT(parent, folded) DO NOTHING";
const char* const kDeleteTreeValues = "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM "
                                      "keys JOIN tree ON keys.parent = tree.id) "
                                      "DELETE FROM vals WHERE key IN tree";
const char* const kDeleteTreeKeys = "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM "
                                    "keys JOIN tree ON keys.parent = tree.id) "
                                    "DELETE FROM keys WHERE id IN tree";
const char* const kSubKeyAt = "SELECT name FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2";
const char* const kSubKeySummary =
    "SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent = ?1";
const char* const kValueSummary = "SELECT count(*), coalesce(max(length(name)), 0), "
                                  "coalesce(max(length(data)), 0) FROM vals WHERE key = ?1";
const char* const kSetValue =
    "INSERT INTO vals(key, folded, type, data, name) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
const char* const kGetValue = "SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2";
const char* const kValueAt = "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2";
const char* const kDeleteValue = "DELETE FROM vals WHERE key = ?1 AND folded = ?2";

std::u16string Fold(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& ch : folded)
        ch = CharUpperOne(ch);
    return folded;
}

std::u16string ColumnName(sqlite3_stmt* statement, int column)
{
    const auto* bytes = static_cast<const char16_t*>(sqlite3_column_blob(statement, column));
    int length = sqlite3_column_bytes(statement, column) / 2;
    return bytes ? std::u16string(bytes, static_cast<size_t>(length)) : std::u16string();
}

} // namespace

// A prepared statement from the connection's cache, reset and unbound when the query ends.
class Query
{
public:
    explicit Query(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Query()
    {
        if (m_statement)
        {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Ready() const { return m_statement != nullptr; }
    sqlite3_stmt* Get() const { return m_statement; }

    bool Bind(int index, std::int64_t value)
    {
        return sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK;
    }
    bool Bind(int index, std::u16string_view text)
    {
        return sqlite3_bind_blob(m_statement, index, text.empty() ? u"" : text.data(),
                                 static_cast<int>(text.size() * 2), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool Bind(int index, const BYTE* data, DWORD size)
    {
        if (size == 0)
            return sqlite3_bind_zeroblob(m_statement, index, 0) == SQLITE_OK;
        return sqlite3_bind_blob(m_statement, index, data, static_cast<int>(size), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    int Step() { return sqlite3_step(m_statement); }

private:
    sqlite3_stmt* m_statement;
};

struct RegistryDatabase::Connection
{
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    ~Connection()
    {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        // What other processes' readers leave free goes into the main file; the last connection's close
        // moves the rest and removes the WAL.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(db);
    }

    sqlite3_stmt* Prepare(const char* sql)
    {
        auto found = statements.find(sql);
        if (found != statements.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            return nullptr;
        statements.emplace(sql, statement);
        return statement;
    }

    bool Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

namespace
{

// SQLite's answers that mean the file is not a sound database (as opposed to busy, locked or unwritable).
bool IsDamage(int result)
{
    const int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file exists with mode 0600 before SQLite opens it; SQLite gives its -wal and -shm files the same mode.
// damaged tells that it, or its -wal or -shm, is there but is no regular file (a folder, a FIFO ...).
bool PrepareFile(const std::string& path, bool& damaged)
{
    const tovix::profile::Descriptor file = tovix::profile::OpenRegularFile(AT_FDCWD, path, O_RDWR | O_CREAT);
    damaged = !file.IsOpen() && (errno == EISDIR || errno == ENXIO);
    for (const char* suffix : {"-wal", "-shm"})
    {
        struct stat info;
        damaged = damaged || (::stat((path + suffix).c_str(), &info) == 0 && !S_ISREG(info.st_mode));
    }
    return file.IsOpen() && !damaged && ::fchmod(file.Get(), 0600) == 0;
}

// True when SQLite's own check of the file finds nothing wrong; damaged tells that it found damage.
bool PassesCheck(sqlite3* db, bool& damaged)
{
    sqlite3_stmt* check = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_step(check);
    const auto* verdict = result == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const bool sound = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    damaged = result == SQLITE_ROW ? !sound : IsDamage(result);
    sqlite3_finalize(check);
    return sound;
}

std::string DamagedName(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char stamp[32] = "";
    if (gmtime_r(&now, &parts))
        std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &parts);
    const std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    struct stat info;
    for (int again = 2; ::lstat(name.c_str(), &info) == 0 || ::lstat((name + "-wal").c_str(), &info) == 0;
         again++)
        name = base + "-" + std::to_string(again);
    return name;
}

// Moves the damaged file (and its -wal and -shm) aside under a new name, unless another process has made a
// fresh one there since; says so in one line on standard error. false when it cannot be moved.
bool MoveAside(const std::string& path, const struct stat& damaged)
{
    const tovix::profile::Descriptor lock =
        tovix::profile::OpenRegularFile(AT_FDCWD, path + ".lock", O_RDWR | O_CREAT);
    if (!lock.IsOpen() || ::flock(lock.Get(), LOCK_EX) != 0)
        return false;
    struct stat now;
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != damaged.st_dev || now.st_ino != damaged.st_ino)
        return true; // already replaced
    const std::string aside = DamagedName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return false;
    for (const char* suffix : {"-wal", "-shm"})
        ::rename((path + suffix).c_str(), (aside + suffix).c_str());
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::fprintf(stderr, "tovix: %s was damaged: moved to %s, and a fresh one made\n", name.c_str(),
                 aside.c_str());
    return true;
}

} // namespace

RegistryDatabase::RegistryDatabase(std::string path, std::unique_ptr<Connection> connection)
    : m_path(std::move(path)), m_connection(std::move(connection))
{
}

RegistryDatabase::~RegistryDatabase() = default;

std::unique_ptr<RegistryDatabase> RegistryDatabase::Open(const std::string& path)
{
    try
    {
        struct stat found;
        bool damaged = false;
        std::unique_ptr<RegistryDatabase> opened = OpenFile(path, found, damaged);
        // NOTE: a damaged file is never deleted and never leaves the device unusable: it is moved aside.
        if (opened || !damaged || !MoveAside(path, found))
            return opened;
        return OpenFile(path, found, damaged);
    }
    catch (...)
    {
        return nullptr;
    }
}

std::unique_ptr<RegistryDatabase> RegistryDatabase::OpenFile(const std::string& path, struct stat& found,
                                                             bool& damaged)
{
    const bool prepared = PrepareFile(path, damaged);
    if (::lstat(path.c_str(), &found) != 0 || !prepared)
        return nullptr;
    auto connection = std::make_unique<Connection>();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(connection->db, 10000);
    // Another process (the probe, a second instance) may share the file; a commit is on disk when it
    // returns. Deleted values (saved logins among them) are overwritten, not left in free pages.
    bool ready = connection->Execute("PRAGMA journal_mode=WAL") &&
                 connection->Execute("PRAGMA synchronous=FULL") &&
                 connection->Execute("PRAGMA secure_delete=ON");
    damaged = !ready && IsDamage(sqlite3_errcode(connection->db));
    if (!ready || !PassesCheck(connection->db, damaged) || !connection->Execute("BEGIN IMMEDIATE"))
        return nullptr;
    if (!connection->Execute(kSchema) || !connection->Execute("COMMIT"))
    {
        damaged = IsDamage(sqlite3_errcode(connection->db));
        connection->Execute("ROLLBACK");
        return nullptr;
    }
    return std::unique_ptr<RegistryDatabase>(new RegistryDatabase(path, std::move(connection)));
}

LONG RegistryDatabase::KeyExists(KeyId key)
{
    Query query(m_connection->Prepare(kKeyExists));
    if (!query.Ready() || !query.Bind(1, key))
        return ERROR_CANTREAD;
    int step = query.Step();
    if (step == SQLITE_DONE)
        return ERROR_KEY_DELETED;
    return step == SQLITE_ROW ? ERROR_SUCCESS : ERROR_CANTREAD;
}

LONG RegistryDatabase::FindSubKey(KeyId parent, std::u16string_view name, KeyId& found)
{
    Query query(m_connection->Prepare(kFindSubKey));
    if (!query.Ready() || !query.Bind(1, parent) || !query.Bind(2, Fold(name)))
        return ERROR_CANTREAD;
    int step = query.Step();
    if (step == SQLITE_DONE)
        return ERROR_FILE_NOT_FOUND;
    if (step != SQLITE_ROW)
        return ERROR_CANTREAD;
    found = sqlite3_column_int64(query.Get(), 0);
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::CreateSubKey(KeyId parent, std::u16string_view name, KeyId& key, bool& created)
{
    Query query(m_connection->Prepare(kInsertKey));
    if (!query.Ready() || !query.Bind(1, parent) || !query.Bind(2, name) || !query.Bind(3, Fold(name)))
        return ERROR_CANTWRITE;
    if (query.Step() != SQLITE_DONE)
        return ERROR_CANTWRITE;
    created = sqlite3_changes(m_connection->db) > 0;
    if (!created)
        return FindSubKey(parent, name, key);
    key = sqlite3_last_insert_rowid(m_connection->db);
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::DeleteKeyTree(KeyId key)
{
    // A savepoint makes the two deletes one change, inside a batch or not.
    if (!m_connection->Execute("SAVEPOINT delete_tree"))
        return ERROR_CANTWRITE;
    bool ok = true;
    for (const char* sql : {kDeleteTreeValues, kDeleteTreeKeys})
    {
        Query query(m_connection->Prepare(sql));
        ok = ok && query.Ready() && query.Bind(1, key) && query.Step() == SQLITE_DONE;
    }
    if (!ok)
        m_connection->Execute("ROLLBACK TO delete_tree");
    m_connection->Execute("RELEASE delete_tree");
    return ok ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegistryDatabase::SubKeyName(KeyId parent, DWORD index, std::u16string& name)
{
    Query query(m_connection->Prepare(kSubKeyAt));
    if (!query.Ready() || !query.Bind(1, parent) || !query.Bind(2, static_cast<std::int64_t>(index)))
        return ERROR_CANTREAD;
    int step = query.Step();
    if (step == SQLITE_DONE)
        return ERROR_NO_MORE_ITEMS;
    if (step != SQLITE_ROW)
        return ERROR_CANTREAD;
    name = ColumnName(query.Get(), 0);
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::Summary(KeyId key, KeySummary& summary)
{
    Query keys(m_connection->Prepare(kSubKeySummary));
    if (!keys.Ready() || !keys.Bind(1, key) || keys.Step() != SQLITE_ROW)
        return ERROR_CANTREAD;
    summary.subKeys = static_cast<DWORD>(sqlite3_column_int64(keys.Get(), 0));
    summary.maxSubKeyLength = static_cast<DWORD>(sqlite3_column_int64(keys.Get(), 1) / 2);
    Query values(m_connection->Prepare(kValueSummary));
    if (!values.Ready() || !values.Bind(1, key) || values.Step() != SQLITE_ROW)
        return ERROR_CANTREAD;
    summary.values = static_cast<DWORD>(sqlite3_column_int64(values.Get(), 0));
    summary.maxValueNameLength = static_cast<DWORD>(sqlite3_column_int64(values.Get(), 1) / 2);
    summary.maxValueLength = static_cast<DWORD>(sqlite3_column_int64(values.Get(), 2));
    return ERROR_SUCCESS;
}

LONG RegistryDatabase::SetValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size)
{
    // A rewrite keeps the value's place in the enumeration and the case of its first name.
    Query query(m_connection->Prepare(kSetValue));
    if (!query.Ready() || !query.Bind(1, key) || !query.Bind(2, Fold(name)) ||
        !query.Bind(3, std::int64_t{type}) || !query.Bind(4, data, size) || !query.Bind(5, name))
        return ERROR_CANTWRITE;
    return query.Step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

namespace
{

// missing: the answer when there is no such row.
LONG ReadValueRow(Query& query, StoredValue& value, LONG missing)
{
    int step = query.Step();
    if (step == SQLITE_DONE)
        return missing;
    if (step != SQLITE_ROW)
        return ERROR_CANTREAD;
    value.name = ColumnName(query.Get(), 0);
    value.type = static_cast<DWORD>(sqlite3_column_int64(query.Get(), 1));
    const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(query.Get(), 2));
    int size = sqlite3_column_bytes(query.Get(), 2);
    value.data.assign(bytes, bytes ? bytes + size : bytes);
    return ERROR_SUCCESS;
}

} // namespace

LONG RegistryDatabase::GetValue(KeyId key, std::u16string_view name, StoredValue& value)
{
    try
    {
        Query query(m_connection->Prepare(kGetValue));
        if (!query.Ready() || !query.Bind(1, key) || !query.Bind(2, Fold(name)))
            return ERROR_CANTREAD;
        return ReadValueRow(query, value, ERROR_FILE_NOT_FOUND);
    }
    catch (...)
    {
        return ERROR_OUTOFMEMORY;
    }
}

LONG RegistryDatabase::ValueAt(KeyId key, DWORD index, StoredValue& value)
{
    try
    {
        Query query(m_connection->Prepare(kValueAt));
        if (!query.Ready() || !query.Bind(1, key) || !query.Bind(2, static_cast<std::int64_t>(index)))
            return ERROR_CANTREAD;
        return ReadValueRow(query, value, ERROR_NO_MORE_ITEMS);
    }
    catch (...)
    {
        return ERROR_OUTOFMEMORY;
    }
}

LONG RegistryDatabase::DeleteValue(KeyId key, std::u16string_view name)
{
    Query query(m_connection->Prepare(kDeleteValue));
    if (!query.Ready() || !query.Bind(1, key) || !query.Bind(2, Fold(name)) || query.Step() != SQLITE_DONE)
        return ERROR_CANTWRITE;
    return sqlite3_changes(m_connection->db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegistryDatabase::Begin()
{
    // IMMEDIATE takes the write lock now, so that another process cannot make the batch fail half-way.
    return m_connection->Execute("BEGIN IMMEDIATE") ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegistryDatabase::Commit()
{
    // SQLite may already have rolled back after a failed write (a full disk); then nothing is stored.
    if (sqlite3_get_autocommit(m_connection->db))
        return ERROR_CANTWRITE;
    if (m_connection->Execute("COMMIT"))
        return ERROR_SUCCESS;
    Rollback();
    return ERROR_CANTWRITE;
}

void RegistryDatabase::Rollback()
{
    if (!sqlite3_get_autocommit(m_connection->db))
        m_connection->Execute("ROLLBACK");
}

LONG RegistryDatabase::BeginSnapshot()
{
    // DEFERRED takes no lock: the first read fixes what the transaction sees, and writers go on meanwhile.
    if (!m_connection->Execute("BEGIN DEFERRED"))
        return ERROR_CANTREAD;
    if (m_connection->Execute("PRAGMA query_only=ON"))
        return ERROR_SUCCESS;
    m_connection->Execute("ROLLBACK");
    return ERROR_CANTREAD;
}

void RegistryDatabase::EndSnapshot()
{
    m_connection->Execute("PRAGMA query_only=OFF");
    Rollback();
}

} // namespace tovix::registry
