/*
 * Drives the download centre from the command line: adds a download, lists the stored ones or
 * resumes one. Run parses the options and hands them to Get, List or Resume, each of which opens
 * the device before it touches the centre, a shared singleton. Get and Resume then go through
 * RunToEnd, where FollowTask prints ranges and progress while the download runs, and a finished
 * file is read back and hashed with Sha256.
 */
#include "base/stream/FileUtil.h"
#include "base/text/TextConversion.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "download/MHttpManageThread.h"
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MUIApp.h"
#include "tests/support/ViewWindow.h"
#include "tests/tools/Probe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// FIPS 180-4 6.2: a SHA-256 digest of bytes given a piece at a time, so that a file of any size is hashed
// as it is read.
class Sha256
{
public:
    // Compresses whenever m_block is full, so m_used is below 64 again on return and the next copy
    // has room. With 60 bytes waiting, a call with 10 copies 4, compresses, then stores the other
    // 6.
    void Update(const char* bytes, size_t length)
    {
        m_length += length;
        while (length > 0)
        {
            const size_t taken = std::min(length, m_block.size() - m_used);
            std::memcpy(m_block.data() + m_used, bytes, taken);
            m_used += taken;
            bytes += taken;
            length -= taken;
            if (m_used == m_block.size())
                Compress();
        }
    }
    // The digest as 64 hex digits; the object is used up.
    std::string Hex()
    {
        // 5.1.1: a 1 bit, zeros, then the length in bits, to a multiple of 64 bytes.
        const std::uint64_t bits = m_length * 8;
        // bits is taken before this point because each padding byte also goes through Update and
        // raises m_length.
        const char one = '\x80';
        Update(&one, 1);
        // After the 3 bytes of "abc" the marker makes 4, and 52 zeros reach 56, leaving 8 bytes
        // for the length. After 60 bytes, the marker and 3 zeros fill the block, Compress resets
        // m_used to 0, and 56 zeros follow in a new block.
        while (m_used != 56)
        {
            const char zero = '\0';
            Update(&zero, 1);
        }
        // The length goes in highest byte first. Its eighth byte fills the block, so the last
        // Compress runs here, before m_h is read.
        for (int shift = 56; shift >= 0; shift -= 8)
        {
            const char byte = static_cast<char>((bits >> shift) & 0xff);
            Update(&byte, 1);
        }
        std::string hex;
        char digits[9];
        for (std::uint32_t word : m_h)
        {
            std::snprintf(digits, sizeof(digits), "%08x", word);
            hex += digits;
        }
        return hex;
    }

private:
    // Mixes one full block into m_h and marks the block empty. The sums wrap modulo 2 to the power
    // 32, which unsigned 32-bit arithmetic gives.
    void Compress()
    {
        static constexpr std::uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        const auto rotate = [](std::uint32_t value, int count)
        { return (value >> count) | (value << (32 - count)); };
        std::uint32_t w[64];
        for (int t = 0; t < 16; t++)
        {
            w[t] = 0;
            // Words are read high byte first whatever the host's byte order: 61 62 63 80 becomes
            // 0x61626380. The block holds unsigned char, so a byte of 0x80 or more is not
            // sign-extended over the upper bits.
            for (int byte = 0; byte < 4; byte++)
                w[t] = (w[t] << 8) | m_block[4 * t + byte];
        }
        for (int t = 16; t < 64; t++)
        {
            const std::uint32_t s0 = rotate(w[t - 15], 7) ^ rotate(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotate(w[t - 2], 17) ^ rotate(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = m_h;
        for (int t = 0; t < 64; t++)
        {
            const std::uint32_t s1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
            const std::uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t first = v[7] + s1 + choose + k[t] + w[t];
            const std::uint32_t s0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
            const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            // The right side is built in full from the old v before it is assigned, so the values
            // can move down one place without temporaries.
            v = {first + s0 + majority, v[0], v[1], v[2], v[3] + first, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; i++)
            m_h[i] += v[i];
        m_used = 0;
    }

    std::array<std::uint32_t, 8> m_h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> m_block = {};
    // Bytes waiting in m_block, 0 to 63 between calls to Update.
    size_t m_used = 0;
    std::uint64_t m_length = 0;
};

// The ranges of the task once they are cut, each "first end"; empty before.
std::vector<std::string> CutRanges(MDownTaskMT& task)
{
    std::vector<std::string> ranges;
    // A negative total is taken to mean that nothing is cut yet; FollowTask then asks again on its
    // next round.
    if (task.TotalSize() < 0)
        return ranges;
    std::istringstream dump(ToUtf8String(task.DumpRanges()));
    std::string range;
    while (dump >> range)
    {
        int first = 0;
        int next = 0;
        int end = 0;
        // A token such as 0-512-1023 gives "0 1023": the middle number is dropped, and a token of
        // another form is skipped.
        if (std::sscanf(range.c_str(), "%d-%d-%d", &first, &next, &end) == 3)
            ranges.push_back(std::to_string(first) + " " + std::to_string(end));
    }
    return ranges;
}

// The view that the centre sends its commands to through the UI bridge: each one ends the follow's
// wait at once.
class CentreView : public tovix::test::ViewWindow
{
public:
    CentreView()
    {
        // Without a window the view is not registered, and FollowTask still advances on its 200 ms
        // timeout.
        if (!Create())
            return;
        onCommand = [this](MCommandRecord&, LPARAM)
        {
            // WM_NULL does nothing when handled; posting it puts a message in the queue that wakes
            // MsgWaitForMultipleObjects.
            PostMessageW(Handle(), WM_NULL, 0, 0);
            return LRESULT{1};
        };
        MUIApp::GetInstance().SetView(Handle());
    }
    // This body runs before the base class destructor, so the app drops the handle first.
    ~CentreView() { MUIApp::GetInstance().SetView(nullptr); }
};

// Follows the task to its end, printing its ranges once cut and its progress every 200 ms and whenever the
// centre says a task changed.
int FollowTask(MDownTaskMT& task)
{
    using namespace tovix::probe;
    constexpr DWORD kProgressInterval = 200;
    const CentreView view;
    bool rangesShown = false;
    for (;;)
    {
        const int state = task.GetState();
        // The task has ended only when it is neither downloading nor waiting and the manage thread
        // watches nothing. This is read before the ranges and the progress, so the last lines
        // printed hold figures read after the end.
        const bool ended = state != MDownTaskMT::kDownloading && state != MDownTaskMT::kWaiting &&
                           MHttpManageThread::GetInstance()->WatchedCount() == 0;
        if (!rangesShown)
        {
            const std::vector<std::string> ranges = CutRanges(task);
            for (const std::string& range : ranges)
                WriteStdout("range " + range + "\n");
            rangesShown = !ranges.empty();
        }
        // TotalSize() is printed one higher, so -1 shows as 0 and 1023 as 1024.
        WriteStdout("progress " + std::to_string(task.DownloadedBytes()) + " " +
                    std::to_string(task.TotalSize() + 1) + " " + std::to_string(task.Speed()) + "\n");
        if (ended)
            return state;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kProgressInterval, QS_ALLINPUT);
        tovix::test::ViewWindow::Pump();
    }
}

constexpr const char* kUsage =
    "usage: dm get URL | list | resume INDEX [--device DIR] [--threads N] [--range-kb K]";

// What every dm command takes: the options, and the words that are not options.
struct Options
{
    std::string device;
    // -1 means not given, and OpenDevice then leaves the setting as it is.
    int threads = -1;
    int rangeKb = -1;
    std::vector<std::string> operands;
};

// false when an option lacks its value.
bool ParseOptions(const std::vector<std::string>& args, Options& options)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const bool valued = args[i] == "--device" || args[i] == "--threads" || args[i] == "--range-kb";
        if (valued && i + 1 >= args.size())
            return false;
        // The ++i steps over the value, so that it does not become an operand too: URL --threads 4
        // gives the operand URL and threads 4. An unknown word is kept as an operand even if it
        // starts with dashes.
        if (args[i] == "--device")
            options.device = args[++i];
        else if (args[i] == "--threads")
            options.threads = std::atoi(args[++i].c_str());
        else if (args[i] == "--range-kb")
            options.rangeKb = std::atoi(args[++i].c_str());
        else
            options.operands.push_back(args[i]);
    }
    return true;
}

// Opens the device folder and applies the options to the settings in memory.
bool OpenDevice(const Options& options)
{
    if (!tovix::profile::OpenDefaultDevice(options.device))
        return false;
    UserSettings* settings = UserSettings::GetInstance();
    // 0 is applied for threads but ignored for the range size. A rangeKb of 64 sets rangeSize to
    // 65536.
    if (options.threads >= 0)
        settings->threadsPerDownload = static_cast<std::uint16_t>(options.threads);
    if (options.rangeKb > 0)
        settings->rangeSize = options.rangeKb * 1024;
    return true;
}

// Prints the task, follows it to its end, then prints its file's size and digest (0) or its state (1).
int RunToEnd(MDownTaskMT& task)
{
    using namespace tovix::probe;
    WriteStdout("task " + std::to_string(task.GetId()) + " " + ToUtf8String(task.GetFilePath()) + "\n");
    const int state = FollowTask(task);
    if (state != MDownTaskMT::kFinished)
    {
        WriteStdout("failed " + std::to_string(state) + "\n");
        return 1;
    }
    std::string host;
    if (!tovix::fs::MapPhonePath(task.GetFilePath().Str(), host))
        return Fail("the file cannot be found");
    // NOTE: the file is read once, a block at a time, whatever its size
    std::ifstream file(host, std::ios::binary);
    std::vector<char> block(1 << 20);
    Sha256 digest;
    size_t size = 0;
    // The last, short block makes read fail but leaves its count in gcount, so the second test
    // keeps it. A file of 1500000 bytes gives 1048576, then 451424, then 0, which ends the loop.
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
    {
        digest.Update(block.data(), static_cast<size_t>(file.gcount()));
        size += static_cast<size_t>(file.gcount());
    }
    WriteStdout("done " + std::to_string(size) + " " + digest.Hex() + "\n");
    return 0;
}

int Get(const Options& options)
{
    using namespace tovix::probe;
    if (options.operands.size() != 1)
        return Fail(kUsage);
    if (!OpenDevice(options))
        return Fail("cannot open the device folder");
    DownloadRequest request;
    request.url = Utf8ToString(options.operands[0]);
    FileNameFromUrl(request.url, request.fileName);
    request.fileName = MakeLeafFileName(request.fileName);
    CreateDirectoryPath(u"\\My Documents\\");
    request.targetPath = u"\\My Documents\\" + request.fileName;
    MDownLoadCenterMT* center = MDownLoadCenterMT::GetInstance();
    if (!center->Add(request))
        return Fail("the download was not added");
    // The last entry is taken as the task just added, which relies on Add appending to the list.
    return RunToEnd(*static_cast<MDownTaskMT*>(center->At(center->Count() - 1)));
}

// The number of ranges the task holds.
int RangeCount(MDownTaskMT& task)
{
    // Counts tokens between white space, so "0-10-99 100-100-199" gives 2. Unlike CutRanges, it
    // checks neither TotalSize() nor the form of a token.
    std::istringstream dump(ToUtf8String(task.DumpRanges()));
    int count = 0;
    for (std::string range; dump >> range;)
        count++;
    return count;
}

int List(const Options& options)
{
    using namespace tovix::probe;
    if (!options.operands.empty())
        return Fail(kUsage);
    if (!OpenDevice(options))
        return Fail("cannot open the device folder");
    MDownLoadCenterMT* center = MDownLoadCenterMT::GetInstance();
    for (int index = 0; index < center->Count(); index++)
    {
        auto& task = *static_cast<MDownTaskMT*>(center->At(index));
        WriteStdout(std::to_string(index) + " " + std::to_string(task.GetId()) + " " +
                    std::to_string(task.GetState()) + " " + std::to_string(task.DownloadedBytes()) + " " +
                    std::to_string(RangeCount(task)) + " " + ToUtf8String(task.GetFilePath()) + "\n");
    }
    return 0;
}

int Resume(const Options& options)
{
    using namespace tovix::probe;
    int index = -1;
    if (options.operands.size() != 1 || std::sscanf(options.operands[0].c_str(), "%d", &index) != 1)
        return Fail(kUsage);
    if (!OpenDevice(options))
        return Fail("cannot open the device folder");
    MDownLoadCenterMT* center = MDownLoadCenterMT::GetInstance();
    auto* task = static_cast<MDownTaskMT*>(center->At(index));
    // This relies on At returning null for an index that the centre does not hold.
    if (!task)
        return Fail("no task at index " + options.operands[0]);
    center->Resume(index);
    return RunToEnd(*task);
}

int Run(const std::vector<std::string>& args)
{
    static const struct
    {
        const char* name;
        int (*function)(const Options&);
    } commands[] = {{"get", Get}, {"list", List}, {"resume", Resume}};
    Options options;
    // args[0] is the command name, so the options start one word later. The empty test has to come
    // first, since begin() + 1 is not valid on an empty vector.
    if (args.empty() || !ParseOptions(std::vector<std::string>(args.begin() + 1, args.end()), options))
        return tovix::probe::Fail(kUsage);
    for (const auto& command : commands)
    {
        if (args[0] == command.name)
            return command.function(options);
    }
    return tovix::probe::Fail(kUsage);
}

const tovix::probe::Registration registration(
    "dm", Run,
    "dm get URL | list | resume INDEX [--device DIR] [--threads N] [--range-kb K]  the download centre: "
    "get adds a download and resume a stored one (list: index id state bytes ranges path), followed to "
    "their end: task, range, progress, then done SIZE SHA256 or failed STATE");

} // namespace
