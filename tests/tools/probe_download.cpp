#include "net/services/MFileDownloader.h"

#include "base/TextConversion.h"
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"

#include <unistd.h>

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

// Moves the downloaded file to its place, copying where the two lie on different file systems.
bool MoveTo(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (!error)
        return true;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::remove(from);
    return !error;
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

    // The downloader writes on the phone: into the device's documents first, then to OUT.
    const CString target = Utf8ToString("\\My Documents\\tovix-probe-download-" + std::to_string(getpid()));
    std::string host;
    if (!tovix::fs::MapPhonePath(target.Str(), host))
        return Fail("cannot name a file in the device folder");
    ProbeDownloader downloader;
    downloader.Init(Utf8ToString(rest[0]), CString(), target);
    if (!downloader.Download())
    {
        std::filesystem::remove(host);
        const std::string text = ToUtf8String(downloader.GetErrorText());
        return Fail(text.empty() ? "the download failed" : text);
    }
    if (!MoveTo(host, rest[1]))
        return Fail("cannot write " + rest[1]);
    std::error_code error;
    const auto size = std::filesystem::file_size(rest[1], error);
    WriteStdout("done " + std::to_string(error ? 0 : size) + "\n");
    return 0;
}

const tovix::probe::Registration
    registration("download", Run, "download [--device DIR] URL OUT  the file downloader's ranges into OUT");

} // namespace
