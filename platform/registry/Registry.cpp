/*
 * Implements the Reg* calls on a database file in the current device folder. Calls that work on a
 * key go through WithKey, which takes the lock, finds the database, turns the handle into a key id
 * and runs the operation, with exceptions turned into an error code. Handles are numbers in a
 * shared table, tied to the path of the database they were opened in. A batch or snapshot keeps
 * the recursive lock from begin to end, so other threads wait meanwhile, and a begin that succeeds
 * needs its end on the same thread.
 */
#include "platform/registry/Registry.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/detail/RegistryDatabase.h"
#include "platform/registry/detail/RegistryTestHook.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

using tovix::registry::KeyId;
using tovix::registry::RegistryDatabase;
using tovix::registry::StoredValue;

namespace
{

// Counted in characters and applied to one part of a path, not to the path as a whole.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
// In bytes: a value of exactly 1048576 is still accepted.
constexpr DWORD kMaxValueSize = 1024 * 1024;

// An open key: the database file it belongs to (a test may switch devices) and the key's id there.
struct OpenKey
{
    std::string databasePath;
    KeyId id = 0;
};

// The one state behind all handles and calls; its members are read and changed with mutex held.
struct RegistryState
{
    // Recursive: a batch keeps it held by its thread between RegBeginBatch and RegEndBatch.
    std::recursive_mutex mutex;
    std::unique_ptr<RegistryDatabase> database;
    // Keyed by the number handed out as HKEY. An entry stays until RegCloseKey, even when its key
    // is deleted or the device changes.
    std::unordered_map<std::uintptr_t, OpenKey> keys;
    std::uintptr_t nextHandle = 0x1000;
    // Counts nested RegBeginBatch calls; only the first begins a transaction and only the last end
    // finishes it.
    int batchDepth = 0;
    // Set by an end that does not commit, at whatever depth; the whole batch is then rolled back.
    bool batchDoomed = false;
    // A snapshot, like a batch, keeps the mutex held by its thread from its begin to its end.
    int snapshotDepth = 0;
    // Tells the last RegEndSnapshot that the database was not asked for a snapshot, because a
    // batch was already open.
    bool snapshotInBatch = false;
    std::thread::id batchOwner;
    tovix::registry::WriteHook writeHook = nullptr;
    tovix::registry::ReadHook readHook = nullptr;
};

void CloseAtExit();

// Never destroyed: other threads may still use the registry while the process exits.
RegistryState& State()
{
    // The initializer runs once even when several threads arrive together, so CloseAtExit is
    // registered a single time.
    static RegistryState* state = []
    {
        auto* made = new RegistryState;
        std::atexit(CloseAtExit);
        return made;
    }();
    return *state;
}

// A clean exit closes the database, so that its WAL goes into registry.db: without it the values would live
// only in registry.db-wal. Left open while a thread holds the registry (a batch, a snapshot, a call).
void CloseAtExit()
{
    RegistryState& state = State();
    // Trying instead of waiting keeps the exit from hanging on a thread that holds the registry.
    // The depths are tested as well because the mutex is recursive: if the exiting thread has a
    // batch open itself, the try succeeds.
    std::unique_lock<std::recursive_mutex> lock(state.mutex, std::try_to_lock);
    if (lock.owns_lock() && state.batchDepth == 0 && state.snapshotDepth == 0)
        state.database.reset();
}

// The database of the current device folder, opened on first use and again when the device changes.
RegistryDatabase* CurrentDatabase(RegistryState& state)
{
    // Within a batch or snapshot the database stays the one it began on, even if the device
    // changes meanwhile; otherwise the end would reach a database that has no transaction open.
    if (state.batchDepth > 0 || state.snapshotDepth > 0)
        return state.database.get();
    std::string folder = tovix::profile::DeviceFolder();
    if (folder.empty())
        return nullptr;
    std::string path = folder + "/registry.db";
    if (!state.database || state.database->Path() != path)
    {
        // The old database is closed before the new one is opened, so the two are not open side by
        // side.
        state.database.reset();
        state.database = RegistryDatabase::Open(path);
    }
    return state.database.get();
}

// A null name becomes an empty one, which for values is the key's default value and for paths the
// key itself.
std::u16string_view NameOf(LPCWSTR name)
{
    return name ? std::u16string_view(name) : std::u16string_view();
}

// The key id behind a handle, checked against the database and for deletion.
LONG ResolveKey(RegistryState& state, RegistryDatabase& database, HKEY key, KeyId& id)
{
    auto value = reinterpret_cast<std::uintptr_t>(key);
    // The predefined roots have fixed ids and no entry in the table, so they work on whatever
    // device is current.
    if (key == HKEY_CLASSES_ROOT)
        id = tovix::registry::kClassesRootId;
    else if (key == HKEY_CURRENT_USER)
        id = tovix::registry::kCurrentUserId;
    else if (key == HKEY_LOCAL_MACHINE)
        id = tovix::registry::kLocalMachineId;
    else
    {
        auto found = state.keys.find(value);
        // A handle opened on another device is refused, as its id could belong to an unrelated key
        // here. It works again once that device is back, since its entry stays in the table.
        if (found == state.keys.end() || found->second.databasePath != database.Path())
            return ERROR_INVALID_HANDLE;
        id = found->second.id;
    }
    // The key may have been deleted since the handle was opened, so its existence is asked for on
    // each use.
    return database.KeyExists(id);
}

// Walks a "A\B\C" path below the key; with create, missing parts are made. created tells whether any was.
LONG WalkPath(RegistryDatabase& database, KeyId start, LPCWSTR path, bool create, KeyId& end, bool& created)
{
    // end is the deepest key reached so far, so a null or empty path gives the start key itself.
    end = start;
    created = false;
    std::u16string_view rest = NameOf(path);
    while (!rest.empty())
    {
        size_t separator = rest.find(u'\\');
        std::u16string_view part = rest.substr(0, separator);
        rest = separator == std::u16string_view::npos ? std::u16string_view() : rest.substr(separator + 1);
        // Skipping empty parts lets leading, trailing and doubled backslashes pass: "\A\\B\" walks
        // to A and then B.
        if (part.empty())
            continue;
        if (part.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        KeyId next = 0;
        LONG result = database.FindSubKey(end, part, next);
        // Only a missing part is created; other errors end the walk. If A exists and B does not,
        // creating "A\B" finds A, makes B and sets created. Parts made before a later failure are
        // not removed here.
        if (result == ERROR_FILE_NOT_FOUND && create)
        {
            bool made = false;
            result = database.CreateSubKey(end, part, next, made);
            created = created || made;
        }
        if (result != ERROR_SUCCESS)
            return result;
        end = next;
    }
    return ERROR_SUCCESS;
}

HKEY AddHandle(RegistryState& state, RegistryDatabase& database, KeyId id)
{
    // Handles run 0x1000, 0x1004, 0x1008 and so on. The counter only goes up, so the number of a
    // closed handle is not given to the next key, and opening one key twice gives two handles to
    // close.
    std::uintptr_t handle = state.nextHandle;
    state.nextHandle += 4;
    state.keys[handle] = OpenKey{database.Path(), id};
    return reinterpret_cast<HKEY>(handle);
}

// Copies a name with its terminator into a buffer of *length characters.
LONG CopyNameOut(const std::u16string& name, LPWSTR buffer, LPDWORD length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    // On entry *length counts room for the terminator, on return it leaves it out: "Run" needs at
    // least 4 and gives back 3. When the buffer is too small, *length stays as it was.
    if (*length < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
    buffer[name.size()] = 0;
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Without data it answers only type and size, so a caller can ask how much room it needs. With
// data, size must not be null; the callers check that beforehand.
LONG CopyValueOut(const StoredValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = value.type;
    auto needed = static_cast<DWORD>(value.data.size());
    if (data)
    {
        // A value of 6 bytes offered a buffer of 4 sets *size to 6 and copies nothing; the type
        // has been given by then.
        if (*size < needed)
        {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed > 0)
            std::memcpy(data, value.data.data(), needed);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

// Runs an operation on the key's database and id under the registry's lock; a failure of the database itself
// is answered before the operation runs.
template <class Operation> LONG WithKey(HKEY key, Operation operation)
{
    // The operation runs with the lock held, and so do the hooks called from it. As the lock is
    // recursive, a thread inside its own batch or snapshot passes straight through.
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    try
    {
        RegistryDatabase* database = CurrentDatabase(state);
        if (!database)
            return ERROR_CANTOPEN;
        KeyId id = 0;
        LONG result = ResolveKey(state, *database, key, id);
        return result == ERROR_SUCCESS ? operation(state, *database, id) : result;
    }
    catch (...)
    {
        // No exception may leave through the C-style calls above this; whatever was thrown is
        // answered with this one code.
        return ERROR_OUTOFMEMORY;
    }
}

LONG OpenOrCreate(HKEY key, LPCWSTR subKey, bool create, PHKEY result, LPDWORD disposition)
{
    // The handle is cleared before anything can fail, so after an error the caller does not hold a
    // stale one.
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return WithKey(key,
                   [&](RegistryState& state, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       KeyId end = 0;
                       bool created = false;
                       LONG walked = WalkPath(database, id, subKey, create, end, created);
                       if (walked != ERROR_SUCCESS)
                           return walked;
                       *result = AddHandle(state, database, end);
                       // One new part anywhere on the path is enough to report a new key, though
                       // that is the last part whenever any was missing.
                       if (disposition)
                           *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
                       return ERROR_SUCCESS;
                   });
}

} // namespace

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     void* security, PHKEY result, LPDWORD disposition)
{
    // Reserved, class, options, access and security have no effect: the key is opened or made the
    // same way whatever they hold.
    return OpenOrCreate(key, subKey, true, result, disposition);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    return OpenOrCreate(key, subKey, false, result, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    // The predefined roots have no entry to erase, and closing them leaves them usable.
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    // Only the table is touched, not the database, so a handle can be closed after its key is
    // deleted or the device has changed. A second close finds no entry and gives
    // ERROR_INVALID_HANDLE.
    return state.keys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    // Null data is fine for an empty value, that is with size 0. These limits are checked before
    // the lock is taken or the database opened.
    if ((!data && size > 0) || size > kMaxValueSize || NameOf(name).size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key,
                   [&](RegistryState& state, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       LONG result = database.SetValue(id, NameOf(name), type, data, size);
                       // Called only after a successful write, with the lock still held. Inside a
                       // batch that is before the commit, so the write may yet be rolled back.
                       if (result == ERROR_SUCCESS && state.writeHook)
                           state.writeHook(name ? name : u"");
                       return result;
                   });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key,
                   [&](RegistryState& state, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       StoredValue value;
                       LONG result = database.GetValue(id, NameOf(name), value);
                       // Called whether or not the value was found. The value has already been
                       // read into a local copy, so a write made by the hook does not change this
                       // answer.
                       if (state.readHook)
                           state.readHook(name ? name : u"");
                       return result == ERROR_SUCCESS ? CopyValueOut(value, type, data, size) : result;
                   });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    return WithKey(key,
                   [&](RegistryState&, RegistryDatabase& database, KeyId id) -> LONG
                   { return database.DeleteValue(id, NameOf(name)); });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    // Without a path the walk would end at the key itself, and the call would delete the key
    // behind the caller's own handle.
    if (NameOf(subKey).empty())
        return ERROR_INVALID_PARAMETER;
    return WithKey(key,
                   [&](RegistryState&, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       KeyId target = 0;
                       bool created = false;
                       LONG result = WalkPath(database, id, subKey, false, target, created);
                       if (result != ERROR_SUCCESS)
                           return result;
                       // A path of backslashes alone passes the first test but walks nowhere, so
                       // target can still be a predefined root. The comparison relies on the roots
                       // having the lowest ids, with kLocalMachineId the highest of them.
                       if (target <= tovix::registry::kLocalMachineId)
                           return ERROR_ACCESS_DENIED;
                       return database.DeleteKeyTree(target);
                   });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime)
{
    return WithKey(key,
                   [&](RegistryState&, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       std::u16string found;
                       LONG result = database.SubKeyName(id, index, found);
                       if (result != ERROR_SUCCESS)
                           return result;
                       // The name goes first: if its buffer is missing or too small, the class and
                       // time outputs are left untouched.
                       result = CopyNameOut(found, name, nameLength);
                       if (result != ERROR_SUCCESS)
                           return result;
                       // Keys here have no class and no write time, so callers get an empty
                       // string, length 0 and a zero FILETIME.
                       if (keyClass && classLength && *classLength > 0)
                           keyClass[0] = 0;
                       if (classLength)
                           *classLength = 0;
                       if (lastWriteTime)
                           *lastWriteTime = FILETIME{};
                       return ERROR_SUCCESS;
                   });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key,
                   [&](RegistryState&, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       StoredValue value;
                       LONG result = database.ValueAt(id, index, value);
                       if (result != ERROR_SUCCESS)
                           return result;
                       // The name is copied before the data. If the data buffer then proves too
                       // small, *nameLength already holds the length without the terminator, so a
                       // caller must set it to the full buffer size again before a retry.
                       result = CopyNameOut(value.name, name, nameLength);
                       return result == ERROR_SUCCESS ? CopyValueOut(value, type, data, dataSize) : result;
                   });
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                      LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorLength,
                      FILETIME* lastWriteTime)
{
    return WithKey(key,
                   [&](RegistryState&, RegistryDatabase& database, KeyId id) -> LONG
                   {
                       tovix::registry::KeySummary summary;
                       LONG result = database.Summary(id, summary);
                       if (result != ERROR_SUCCESS)
                           return result;
                       // Each output is optional: a null pointer means that the caller does not
                       // want that figure.
                       auto put = [](LPDWORD out, DWORD value)
                       {
                           if (out)
                               *out = value;
                       };
                       if (keyClass && classLength && *classLength > 0)
                           keyClass[0] = 0;
                       put(classLength, 0);
                       put(subKeys, summary.subKeys);
                       put(maxSubKeyLength, summary.maxSubKeyLength);
                       put(maxClassLength, 0);
                       put(values, summary.values);
                       put(maxValueNameLength, summary.maxValueNameLength);
                       put(maxValueLength, summary.maxValueLength);
                       put(securityDescriptorLength, 0);
                       if (lastWriteTime)
                           *lastWriteTime = FILETIME{};
                       return ERROR_SUCCESS;
                   });
}

LONG RegBeginBatch(HKEY key)
{
    RegistryState& state = State();
    // Taken once more for the batch itself; RegEndBatch gives that back.
    state.mutex.lock();
    // WithKey takes and gives back the lock for itself, so the one taken above is still held
    // afterwards. The key only serves to find the database and must be valid; the batch covers the
    // whole database, not just that key.
    LONG result = WithKey(key,
                          [](RegistryState& locked, RegistryDatabase& database, KeyId) -> LONG
                          {
                              // A snapshot may be opened inside a batch, but not a batch inside a
                              // snapshot.
                              if (locked.snapshotDepth > 0)
                                  return ERROR_INVALID_FUNCTION;
                              if (locked.batchDepth > 0)
                                  return ERROR_SUCCESS;
                              LONG begun = database.Begin();
                              if (begun == ERROR_SUCCESS)
                              {
                                  locked.batchOwner = std::this_thread::get_id();
                                  // Reset only when a transaction begins: an inner begin must not
                                  // clear the mark left by an earlier inner end.
                                  locked.batchDoomed = false;
                              }
                              return begun;
                          });
    if (result != ERROR_SUCCESS)
    {
        // A failed begin holds nothing, so the caller must not call RegEndBatch for it.
        state.mutex.unlock();
        return result;
    }
    // Still under the lock taken at the top, so no other thread sees the transaction begun with
    // the depth at 0.
    state.batchDepth++;
    return ERROR_SUCCESS;
}

LONG RegEndBatch(HKEY key, BOOL commit)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    // Without an open batch there is no extra lock to give back, and the unlock below would
    // release one that is not the batch's.
    if (state.batchDepth == 0 || state.batchOwner != std::this_thread::get_id())
        return ERROR_INVALID_FUNCTION;
    if (!commit)
        state.batchDoomed = true;
    LONG result = ERROR_SUCCESS;
    // With two nested batches, an inner end without commit dooms the batch and returns success at
    // depth 1. The outer end with commit then reaches 0, rolls back and gives ERROR_CANTWRITE, so
    // its caller learns that nothing was kept.
    if (--state.batchDepth == 0)
    {
        if (state.batchDoomed)
        {
            state.database->Rollback();
            result = commit ? ERROR_CANTWRITE : ERROR_SUCCESS;
        }
        else
            result = state.database->Commit();
        state.batchOwner = std::thread::id();
    }
    // Gives back the lock its RegBeginBatch kept; the guard releases its own on return. After the
    // last end both are gone and other threads may go on.
    state.mutex.unlock();
    return result;
}

LONG RegBeginSnapshot(HKEY key)
{
    RegistryState& state = State();
    // Taken once more for the snapshot itself; RegEndSnapshot gives that back.
    state.mutex.lock();
    LONG result = WithKey(key,
                          [](RegistryState& locked, RegistryDatabase& database, KeyId) -> LONG
                          {
                              // A nested snapshot shares the outer one and leaves snapshotInBatch
                              // as the first begin set it.
                              if (locked.snapshotDepth > 0)
                                  return ERROR_SUCCESS;
                              locked.snapshotInBatch = locked.batchDepth > 0;
                              // Inside a batch the open transaction serves as the snapshot, so the
                              // database is not asked to begin another.
                              return locked.snapshotInBatch ? ERROR_SUCCESS : database.BeginSnapshot();
                          });
    if (result != ERROR_SUCCESS)
    {
        state.mutex.unlock();
        return result;
    }
    state.snapshotDepth++;
    return ERROR_SUCCESS;
}

LONG RegEndSnapshot(HKEY key)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    // Another thread cannot get here while this one's snapshot is open: the mutex keeps it out.
    if (state.snapshotDepth == 0)
        return ERROR_INVALID_FUNCTION;
    // The database's snapshot ends with the last of the nested calls, and only if the first of
    // them began one.
    if (--state.snapshotDepth == 0 && !state.snapshotInBatch)
        state.database->EndSnapshot();
    state.mutex.unlock();
    return ERROR_SUCCESS;
}

namespace tovix::registry
{

// The lock keeps the hook from changing in the middle of another thread's call; null turns it off.
void SetWriteHook(WriteHook hook)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    state.writeHook = hook;
}

void SetReadHook(ReadHook hook)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    state.readHook = hook;
}

void CloseDatabase()
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    // Does nothing while this thread has a batch or snapshot open. Otherwise the next call opens
    // the database again, and handles stay valid because they remember its path, not the object.
    if (state.batchDepth == 0 && state.snapshotDepth == 0)
        state.database.reset();
}

} // namespace tovix::registry
