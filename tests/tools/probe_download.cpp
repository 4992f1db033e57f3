#include "net/services/MFileDownloader.h"

#include "base/text/TextConversion.h"
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// Prints the bytes written after each range.
class ProbeDownloader : public MFileDownloader
{
protected:
    void OnRangeDone() override
    {
        tovix::probe::WriteStdout("progress " + std::to_string(GetPosition()) + "\n");
    }
};

// OUT as the phone path the downloader writes to: a phone path ("\My Documents\f.bin") as it is, or a host
// path under the device's root/; false for a host path elsewhere.
bool PhonePathOf(const std::string& out, CString& phonePath)
{
    if (out.starts_with('\\'))
    {
        phonePath = Utf8ToString(out);
        return true;
    }
    std::error_code rootError;
    std::error_code fileError;
    const std::filesystem::path root =
        std::filesystem::weakly_canonical(tovix::profile::RootFolder(), rootError);
    const std::filesystem::path file = std::filesystem::weakly_canonical(out, fileError);
    const std::filesystem::path inside = file.lexically_relative(root);
    if (rootError || fileError || root.empty() || inside.empty() || *inside.begin() == "..")
        return false;
    std::string phone = "\\" + inside.string();
    std::replace(phone.begin(), phone.end(), '/', '\\');
    phonePath = Utf8ToString(phone);
    return true;
}

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    std::vector<std::string> rest;
    std::string device;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--device" && i + 1 < args.size())
            device = args[++i];
        else
            rest.push_back(args[i]);
    }
    if (rest.size() != 2)
        return Fail("usage: download [--device DIR] URL OUT");
    if (!tovix::profile::OpenDefaultDevice(device))
        return Fail("cannot open the device folder");

    // NOTE: the downloader writes straight into OUT, so that a probe killed half-way leaves no other file.
    CString target;
    std::string host;
    if (!PhonePathOf(rest[1], target) || !tovix::fs::MapPhonePath(target.Str(), host))
        return Fail(rest[1] + " is not a phone path nor under the device's root/");
    ProbeDownloader downloader;
    downloader.Init(Utf8ToString(rest[0]), CString(), target);
    if (!downloader.Download())
    {
        std::error_code ignored;
        std::filesystem::remove(host, ignored);
        const std::string text = ToUtf8String(downloader.GetErrorText());
        return Fail(text.empty() ? "the download failed" : text);
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(host, error);
    WriteStdout("done " + std::to_string(error ? 0 : size) + "\n");
    return 0;
}

const tovix::probe::Registration
    registration("download", Run,
                 "download [--device DIR] URL OUT  the file downloader's ranges into OUT (a phone path, or a "
                 "host path under the device's root/)");

} // namespace
