// The file downloader against the range file server: ranges, whole answers, short and cut ranges it resumes
// after, and the answers it must give up on.
#include "net/services/MFileDownloader.h"

#include "base/text/TextConversion.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/services/TransferTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::PatternBytes;
using tovix::test::ReadFileBytes;
using tovix::test::TempDir;
using tovix::test::TestPeer;
using tovix::test::Utf8;

constexpr size_t kFileSize = 700000;
const CString kTarget = u"\\My Documents\\got.bin";

// A downloader that counts its calls and, when told, ends the transfer at a progress report.
class CountingDownloader : public MFileDownloader
{
public:
    int OnProgress(int percent) override
    {
        percents.push_back(percent);
        if (onProgress)
            return onProgress();
        return 1;
    }
    int OnFinished() override
    {
        ++finished;
        return 1;
    }

    std::vector<int> percents;
    int finished = 0;
    std::function<int()> onProgress;
};

class MFileDownloaderTest : public tovix::test::TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        m_file = PatternBytes(kFileSize, 7);
        ASSERT_TRUE(tovix::test::WriteFileBytes(m_root.File("f.bin"), m_file));
        ASSERT_TRUE(m_peer.Start("ranges.py", {"--root", m_root.Path()}));
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_peer.Port()) + path;
    }

    // The Range values the server was asked for, in order.
    std::vector<std::string> AskedRanges()
    {
        std::vector<std::string> ranges;
        for (const std::string& line : m_peer.Lines())
        {
            if (line.rfind("REQUEST ", 0) == 0)
                ranges.push_back(line.substr(line.rfind(' ') + 1));
        }
        return ranges;
    }

    // The If-Range values the server was sent, in order.
    std::vector<std::string> SentIfRanges()
    {
        std::vector<std::string> values;
        for (const std::string& line : m_peer.Lines())
        {
            if (line.rfind("IFRANGE ", 0) == 0)
                values.push_back(line.substr(line.find(' ', 8) + 1));
        }
        return values;
    }

    // The server's version n of the file: every byte XOR n.
    std::string Version(int number) const
    {
        std::string version = m_file;
        for (char& byte : version)
            byte = static_cast<char>(byte ^ number);
        return version;
    }

    bool Download(CountingDownloader& downloader, const std::string& path)
    {
        downloader.Init(Utf8ToString(Url(path)), CString(), kTarget);
        return downloader.Download();
    }

    std::string Written() const { return ReadFileBytes(Host("My Documents/got.bin")); }

    TempDir m_root;
    TestPeer m_peer;
    std::string m_file;
};

TEST_F(MFileDownloaderTest, FetchesTheFileInRangesByteForByte)
{
    struct Row
    {
        const char* path;
        std::vector<std::string> ranges;
    };
    const Row rows[] = {
        {"/ranges/f.bin", {"bytes=0-306176", "bytes=306177-612353", "bytes=612354-700000"}},
        // A server that ignores ranges sends it all at once.
        {"/whole/f.bin", {"bytes=0-306176"}},
        // Parts shorter than asked for, and a connection that breaks in each part: the next range asks again
        // from where the file ends.
        {"/short/250000/f.bin", {"bytes=0-306176", "bytes=250000-556176", "bytes=500000-700000"}},
        {"/cut/300000/f.bin", {"bytes=0-306176", "bytes=300000-606176", "bytes=600000-700000"}},
    };
    size_t seen = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        CountingDownloader downloader;
        ASSERT_TRUE(Download(downloader, row.path));
        EXPECT_FALSE(downloader.IsCancelled());
        EXPECT_EQ(downloader.finished, 0);
        EXPECT_TRUE(Written() == m_file) << Written().size() << " bytes";
        EXPECT_EQ(downloader.GetPosition(), static_cast<LONGLONG>(kFileSize));
        ASSERT_FALSE(downloader.percents.empty());
        EXPECT_EQ(downloader.percents.back(), 100);
        const std::vector<std::string> asked = AskedRanges();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(seen), asked.end()),
                  row.ranges);
        seen = asked.size();
    }
}

TEST_F(MFileDownloaderTest, ProgressOfALargeFileRisesToAHundred)
{
    // Past 21,474,837 bytes the bytes times 100 no longer fit 32 bits.
    const std::string large = PatternBytes(22 * 1024 * 1024, 3);
    ASSERT_TRUE(tovix::test::WriteFileBytes(m_root.File("large.bin"), large));
    CountingDownloader downloader;
    ASSERT_TRUE(Download(downloader, "/ranges/large.bin"));
    EXPECT_TRUE(Written() == large);
    EXPECT_EQ(AskedRanges().size(), (large.size() + 306176) / 306177);
    int previous = 0;
    for (const int percent : downloader.percents)
    {
        ASSERT_GE(percent, previous);
        previous = percent;
    }
    EXPECT_EQ(previous, 100);
}

TEST_F(MFileDownloaderTest, ReplacesAnExistingFile)
{
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/got.bin"), std::string(kFileSize + 99, 'x')));
    CountingDownloader downloader;
    ASSERT_TRUE(Download(downloader, "/ranges/f.bin"));
    EXPECT_TRUE(Written() == m_file);
    EXPECT_EQ(AskedRanges().front(), "bytes=0-306176"); // never resumed from what was there
}

TEST_F(MFileDownloaderTest, FailuresLeaveThePartialFileAndSayWhy)
{
    tovix::kernel::TestClock clock; // the session's pauses between attempts pass at once
    tovix::kernel::ScopedClock useClock(clock);
    struct Row
    {
        const char* path; // null: a port where nothing listens
        const char* error;
        size_t written;
    };
    const Row rows[] = {
        {"/missing/f.bin", "Ошибка при загрузке и установке (code = 404)", 0},
        {"/nocr/f.bin", "", 0},
        // The second range brings nothing: asked again it would bring nothing for ever.
        {"/empty/306177/f.bin", "", 306177},
        // A part that does not begin at the file's end would be written in the wrong place.
        {"/shifted/5/f.bin", "", 0},
        {nullptr, "Ошибка подключения, url =http://127.0.0.1:1/f.bin", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path ? row.path : "refused");
        CountingDownloader downloader;
        downloader.Init(Utf8ToString(row.path ? Url(row.path) : "http://127.0.0.1:1/f.bin"), CString(),
                        kTarget);
        EXPECT_FALSE(downloader.Download());
        EXPECT_EQ(Utf8(downloader.GetErrorText()), row.error);
        EXPECT_EQ(downloader.finished, 1);
        EXPECT_EQ(Written(), m_file.substr(0, row.written));
    }
}

// Never done for bytes that are not one version of the server's file.
TEST_F(MFileDownloaderTest, TheFileIsOneVersionOfTheServersOrTheDownloadFails)
{
    struct Row
    {
        const char* path;
        bool done;
        std::string written;
        std::vector<std::string> ranges;
        std::vector<std::string> ifRanges;
    };
    const Row rows[] = {
        // The file changes after the first range: the If-Range brings the whole of the new version.
        {"/changes/f.bin", true, Version(2), {"bytes=0-306176", "bytes=306177-612353"}, {"\"v1\""}},
        {"/changesdated/f.bin",
         true,
         Version(2),
         {"bytes=0-306176", "bytes=306177-612353"},
         {"Thu, 01 Jan 2026 00:00:01 GMT"}},
        // A server that does not look at If-Range: the part of another version is refused.
        {"/changesblind/f.bin",
         false,
         Version(1).substr(0, 306177),
         {"bytes=0-306176", "bytes=306177-612353"},
         {"\"v1\""}},
        // "*": the size stays unknown until the server says the range lies past the end.
        {"/unknown/f.bin",
         true,
         m_file,
         {"bytes=0-306176", "bytes=306177-612353", "bytes=612354-918530", "bytes=700000-1006176"},
         {}},
        // A total of half the file: the second part passes it.
        {"/liar/f.bin", false, m_file.substr(0, 306177), {"bytes=0-306176", "bytes=306177-350000"}, {}},
        // A total that changes from one part to the next.
        {"/retotal/f.bin", false, m_file.substr(0, 306177), {"bytes=0-306176", "bytes=306177-612353"}, {}},
    };
    size_t seenRanges = 0;
    size_t seenIfRanges = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        CountingDownloader downloader;
        EXPECT_EQ(Download(downloader, row.path), row.done);
        EXPECT_EQ(downloader.finished, row.done ? 0 : 1);
        EXPECT_TRUE(Written() == row.written) << Written().size() << " bytes";
        const std::vector<std::string> asked = AskedRanges();
        EXPECT_EQ(
            std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(seenRanges), asked.end()),
            row.ranges);
        seenRanges = asked.size();
        const std::vector<std::string> ifRanges = SentIfRanges();
        EXPECT_EQ(std::vector<std::string>(ifRanges.begin() + static_cast<std::ptrdiff_t>(seenIfRanges),
                                           ifRanges.end()),
                  row.ifRanges);
        seenIfRanges = ifRanges.size();
    }
}

TEST_F(MFileDownloaderTest, AFileThatCannotBeMadeFails)
{
    CountingDownloader downloader;
    downloader.Init(Utf8ToString(Url("/ranges/f.bin")), CString(), u"\\No Such Folder\\got.bin");
    EXPECT_FALSE(downloader.Download());
    EXPECT_EQ(Utf8(downloader.GetErrorText()), "crate file error");
    EXPECT_EQ(downloader.finished, 1);
    EXPECT_TRUE(AskedRanges().empty());
}

TEST_F(MFileDownloaderTest, AProgressAnswerOfZeroEndsTheDownload)
{
    CountingDownloader downloader;
    downloader.onProgress = [] { return 0; };
    EXPECT_TRUE(Download(downloader, "/ranges/f.bin"));
    EXPECT_TRUE(downloader.IsCancelled());
    EXPECT_EQ(downloader.finished, 0);
    EXPECT_EQ(downloader.percents.size(), 1u);
    EXPECT_EQ(AskedRanges().size(), 1u);
    EXPECT_EQ(Written(), m_file.substr(0, Written().size()));
}

// A cancel from another thread wakes the read that waits for a silent server.
class MFileDownloaderThreads : public MFileDownloaderTest
{
};

TEST_F(MFileDownloaderThreads, CancelWakesAStalledRead)
{
    CountingDownloader downloader;
    std::thread canceller(
        [&]
        {
            ASSERT_TRUE(m_peer.WaitForLine("STALLED"));
            downloader.Cancel();
        });
    EXPECT_TRUE(Download(downloader, "/stall/10000/f.bin"));
    canceller.join();
    EXPECT_TRUE(downloader.IsCancelled());
    EXPECT_EQ(downloader.finished, 0);
    EXPECT_EQ(AskedRanges().size(), 1u);
    EXPECT_EQ(Written(), m_file.substr(0, Written().size()));
}

} // namespace
