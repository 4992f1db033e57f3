// Phone paths and names from outside: a mapped path never leaves the device root, a leaf name never holds a
// separator, and the descriptor readers take any bytes without reading past them.
#include "base/stream/FileUtil.h"
#include "base/stream/MKeyValueFile.h"
#include "base/stream/MXmlTextFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Opens the device on the first call and returns its root folder from then on. The process id in
// the folder name keeps fuzzers running side by side apart.
const std::string& Root()
{
    static const std::string root = []
    {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        static const std::string folder =
            (base / ("tovix-fuzz-files-" + std::to_string(::getpid()))).string();
        if (!tovix::profile::OpenDevice(folder))
            std::abort();
        // The handler captures nothing and reaches `folder` only because that is static. It is
        // registered after `folder` is built, so it runs before that string is destroyed.
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
        return tovix::profile::RootFolder();
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string& root = Root();
    std::u16string text;
    // Each pair of bytes is one character, low byte first: 41 00 gives "A". An odd last byte is
    // dropped.
    for (size_t index = 0; index + 1 < size && text.size() < 512; index += 2)
        text += static_cast<char16_t>(data[index] | (data[index + 1] << 8));

    std::string host;
    // The compared prefix includes the slash: with the root "/x/root", "/x/root/a" passes but the
    // sibling "/x/rootB" aborts.
    if (tovix::fs::MapPhonePath(text, host) && host != root &&
        host.compare(0, root.size() + 1, root + "/") != 0)
        std::abort();

    const CString leaf = MakeLeafFileName(CString(text));
    if (leaf.IsEmpty() || leaf.FindOneOf(u"\\/:*?\"<>|") >= 0 || leaf == u"." || leaf == u"..")
        std::abort();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Each run replaces the file, so a failed write must stop here or the readers below would see
    // an earlier input.
    if (!WriteFileData(u"\\My Documents\\f.jad", bytes.data(), static_cast<int>(bytes.size())))
        std::abort();
    for (bool tagged : {false, true})
    {
        MKeyValueFile file("\\My Documents\\f.jad", tagged ? "=" : ":", tagged);
        // Shorter than many values the file can hold, so FindLine has to keep to the size it is
        // given.
        char value[16];
        file.FindLine("s", "MIDlet-Jar-URL", value, sizeof(value));
        file.GetValueCopy(nullptr, "M", "");
    }
    MXmlTextFile descriptor;
    if (descriptor.Load(u"\\My Documents\\f.jad"))
    {
        descriptor.GetObjectUri();
        descriptor.GetSize();
    }
    return 0;
}
