/*
 * Puts, gets or deletes one value in the key-value store of a device folder. The arguments are
 * checked first, then the device folder is opened, and only then is the store used. Values travel
 * as bytes over standard input and output, and each failure ends the run through Fail with its own
 * message.
 */
#include "base/store/MDataBase.h"
#include "base/text/TextConversion.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/Registry.h"
#include "tests/tools/Probe.h"

#include <string>
#include <vector>

namespace
{

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 3 || (args[1] != "put" && args[1] != "get" && args[1] != "del"))
        return Fail("usage: store DEVICE put|get|del KEY");
    if (!tovix::profile::OpenDevice(args[0]))
        return Fail("cannot open the device folder");
    MDataBase* store = MDataBase::GetInstance();
    if (!store)
        return Fail("out of memory");
    // The store answers a missing key when its file cannot be opened (a read-only device folder); the
    // registry below it tells the two apart.
    HKEY root = nullptr;
    // With no subkey name this opens the root key itself. Only ERROR_CANTOPEN ends the run here;
    // after other errors the store call below decides the result.
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &root);
    if (opened == ERROR_CANTOPEN)
        return Fail("cannot open the store in " + args[0]);
    if (opened == ERROR_SUCCESS)
        RegCloseKey(root);
    const CString key = Utf8ToString(args[2]);
    if (args[1] == "put")
    {
        const std::string value = ReadStdin();
        if (value.size() > static_cast<size_t>(IDB::kMaxValueSize))
            return Fail("value too large");
        // Gives an empty value a non-null pointer to go with its length of 0.
        static const unsigned char kNothing = 0;
        const auto* bytes = value.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(value.data());
        return store->Write(key, bytes, static_cast<int>(value.size())) ? 0 : Fail("cannot store the value");
    }
    if (args[1] == "del")
        return store->Delete(key) ? 0 : Fail("no such key");
    std::vector<unsigned char> value;
    // The size is asked only after a failed read: a negative size means the key is absent, while 0
    // or more means it exists but its bytes could not be read.
    if (!store->ReadWhole(key, value))
        return Fail(store->GetSize(key) < 0 ? "no such key" : "the value cannot be read");
    WriteStdout(std::string(value.begin(), value.end()));
    return 0;
}

const tovix::probe::Registration registration("store", Run,
                                              "store DEVICE put|get|del KEY   the key-value store (value on "
                                              "standard input / output)");

} // namespace
