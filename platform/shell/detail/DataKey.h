#pragma once

// The device's data-protection key, kept outside the device folder so that a copy of the folder opens no
// saved login: in the session's keyring when a Secret Service answers, else as a key file (mode 0600) in the
// keys folder: $TOVIX_KEYS when set (then the keyring is never asked), else tovix/keys/ of the user's data
// folder ($XDG_DATA_HOME, or ~/.local/share). The device folder holds only the name the key is kept under,
// keys/device.id (32 hex digits, made once). A key an older version left in the device folder
// (keys/data.key) is moved out at its first use.

#include <string>

namespace tovix::shell
{

struct DataKey
{
    static constexpr int kSize = 32;
    unsigned char bytes[kSize] = {};
    ~DataKey(); // clears the bytes
};

// The key of the device folder; with create, made when there is none (random bytes, kept in the keyring or
// as a key file written to a temporary file, synced, then linked in under its name, so that a key file is
// whole or absent and one made by another process meanwhile wins). Processes on one device make, move and
// read its key one at a time. false when the folder is empty or its keys/ cannot be opened, when the keys
// folder lies inside the device folder or is not the process's owner's, when a key file (or the old one) is
// a symlink, not a plain file, not 32 bytes, not mode 0600 or not the process's owner's, or when no key is
// there and create is clear.
bool GetDataKey(const std::string& deviceFolder, bool create, DataKey& key);

// The folder of the key files: $TOVIX_KEYS, else tovix/keys of the user's data folder; empty without either.
std::string KeysFolder();

// Test hook: called with the temporary file's path once a new key's bytes are synced, before it is linked
// in; null removes it. A test kills its process from here.
using KeyWrittenHook = void (*)(const std::string& temporaryPath);
void SetKeyWrittenHook(KeyWrittenHook hook);

} // namespace tovix::shell
