#pragma once

// The device's data-protection key, keys/data.key of the device folder.

#include <string>

namespace tovix::shell
{

struct DataKey
{
    static constexpr int kSize = 32;
    unsigned char bytes[kSize] = {};
    ~DataKey(); // clears the bytes
};

// The key of the device folder; with create, made when there is none (random bytes written to a temporary
// file of keys/, synced, then linked in under its name, so a key file is whole or absent and one made by
// another process meanwhile wins). false when the folder is empty or keys/ cannot be opened, when the key
// file is a symlink, not a plain file, not 32 bytes, not mode 0600 or not the process's owner's, or when no
// key is there and create is clear.
bool GetDataKey(const std::string& deviceFolder, bool create, DataKey& key);

// Test hook: called with the temporary file's path once its bytes are synced, before it is linked in; null
// removes it. A test kills its process from here.
using KeyWrittenHook = void (*)(const std::string& temporaryPath);
void SetKeyWrittenHook(KeyWrittenHook hook);

} // namespace tovix::shell
