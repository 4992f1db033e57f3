// The chunked upload against the upload server, which puts the chunks together in sequence order whatever
// order they came in and compares every file with its original.
#include "net/services/MUpLoadSession.h"

#include "base/text/TextConversion.h"
#include "contracts/INotify.h"
#include "tests/net/services/TransferTest.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TestWaits.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::PatternBytes;
using tovix::test::TestPeer;
using tovix::test::Utf8;

class MUpLoadSessionTest : public tovix::test::TransferTest
{
protected:
    // A new server in place of the last one; the originals it compares with are the files of "\My Documents".
    void StartServer(const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {"--originals", Host("My Documents")};
        args.insert(args.end(), options.begin(), options.end());
        m_peer = std::make_unique<TestPeer>();
        ASSERT_TRUE(m_peer->Start("upload.py", args));
    }

    CString Server() const { return Utf8ToString("127.0.0.1," + std::to_string(m_peer->Port()) + ",/up"); }

    // A file of that many bytes in "\My Documents"; its phone path.
    CString MakeFile(const std::string& name, size_t size)
    {
        EXPECT_TRUE(
            tovix::test::WriteFileBytes(Host("My Documents/" + name), PatternBytes(size, size & 0xFF)));
        return Utf8ToString("\\My Documents\\" + name);
    }

    // The lines of the server that begin with the prefix.
    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : m_peer->Lines())
        {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    std::unique_ptr<TestPeer> m_peer;
};

NameValueList Fields(const std::vector<std::pair<CString, CString>>& pairs)
{
    NameValueList list;
    for (const auto& [name, path] : pairs)
        list.Add(name, path);
    return list;
}

TEST_F(MUpLoadSessionTest, FilesArriveWholeWhateverTheirSize)
{
    StartServer();
    struct Row
    {
        size_t size;
        size_t chunks;
    };
    // Chunks hold at most (seq + 1024) x 10 bytes: 10,240 at first, a little more with each one.
    const Row rows[] = {{0, 1}, {511, 1}, {512, 1}, {102399, 11}, {102400, 11}, {153600, 16}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.size);
        const std::string name = "f-" + std::to_string(row.size) + ".bin";
        // A session is named by the tick it was made on: each upload starts on a tick of its own.
        const DWORD lastTick = GetTickCount();
        ASSERT_TRUE(tovix::test::WaitUntil([&] { return GetTickCount() != lastTick; }));
        MUpLoadSession upload(nullptr, u"S1", Server());
        upload.SetFileFields(Fields({{u"file", MakeFile(name, row.size)}}));
        ASSERT_TRUE(upload.CheckReady());
        const size_t before = Lines("CHUNK").size();
        ASSERT_TRUE(upload.Upload());
        ASSERT_TRUE(m_peer->WaitForLine("DONE"));
        EXPECT_EQ(Lines("FILE").back(), "FILE " + name + " " + std::to_string(row.size) + " MATCH");
        const std::vector<std::string> chunks = Lines("CHUNK");
        EXPECT_EQ(chunks.size() - before, row.chunks);
        // The final chunk comes last, after every other one was taken.
        EXPECT_EQ(chunks.back().substr(0, 8 + std::to_string(row.chunks - 1).size()),
                  "CHUNK " + std::to_string(row.chunks - 1) + " 1");
    }
    EXPECT_TRUE(Lines("BROKEN").empty());
}

TEST_F(MUpLoadSessionTest, SeveralFieldsShareOneStream)
{
    StartServer();
    MUpLoadSession upload(nullptr, u"S1", Server());
    upload.SetFileFields(Fields({{u"photo", MakeFile("a.bin", 30000)}, {u"note", MakeFile("b.bin", 1024)}}));
    ASSERT_TRUE(upload.CheckReady());
    ASSERT_TRUE(upload.Upload());
    ASSERT_TRUE(m_peer->WaitForLine("DONE"));
    EXPECT_EQ(Lines("FILE"), (std::vector<std::string>{"FILE a.bin 30000 MATCH", "FILE b.bin 1024 MATCH"}));

    // The form then names each upload instead of the file.
    NameValueList form;
    upload.FillFormFields(form);
    ASSERT_EQ(form.GetCount(), 2);
    const std::string value = Utf8(form.ValueAt(0));
    EXPECT_EQ(Utf8(form.NameAt(0)), "photo");
    EXPECT_EQ(Utf8(form.NameAt(1)), "note");
    EXPECT_EQ(value.rfind("file|upload://S1:", 0), 0u);
    EXPECT_EQ(value.substr(value.size() - 2), ":0");
    EXPECT_EQ(Utf8(form.ValueAt(1)), value.substr(0, value.size() - 1) + "1");
    EXPECT_EQ(Utf8(upload.GetFieldValue(1)), Utf8(form.ValueAt(1)));
}

TEST_F(MUpLoadSessionTest, ChunksAreTriedTenTimes)
{
    struct Row
    {
        const char* rejections; // refusals of every chunk before it is taken
        bool uploaded;
    };
    for (const Row& row : {Row{"9", true}, Row{"10", false}})
    {
        SCOPED_TRACE(row.rejections);
        StartServer({"--reject", row.rejections});
        MUpLoadSession upload(nullptr, u"S1", Server());
        upload.SetFileFields(Fields({{u"file", MakeFile("small.bin", 2000)}}));
        ASSERT_TRUE(upload.CheckReady());
        EXPECT_EQ(upload.Upload(), row.uploaded);
        EXPECT_EQ(Lines("REFUSED").size(), row.uploaded ? 9u : 10u);
        EXPECT_EQ(Lines("CHUNK").size(), row.uploaded ? 1u : 0u);
    }
}

TEST_F(MUpLoadSessionTest, AFailedMiddleChunkFailsTheUpload)
{
    StartServer({"--refuse", "3"});
    MUpLoadSession upload(nullptr, u"S1", Server());
    upload.SetFileFields(Fields({{u"file", MakeFile("f.bin", 153600)}}));
    ASSERT_TRUE(upload.CheckReady());
    EXPECT_FALSE(upload.Upload());
    EXPECT_EQ(Lines("REFUSED").size(), 10u);
    // The final chunk never goes, so the server never puts a stream with a hole together.
    for (const std::string& line : Lines("CHUNK"))
        EXPECT_EQ(line.find("CHUNK 15 "), std::string::npos) << line;
    EXPECT_TRUE(Lines("DONE").empty());
}

TEST_F(MUpLoadSessionTest, ProgressCountsTheBodiesHandedOut)
{
    StartServer();
    INotify sink;
    MUpLoadSession upload(&sink, u"S1", Server());
    upload.SetFileFields(Fields({{u"file", MakeFile("f.bin", 153600)}}));
    ASSERT_TRUE(upload.CheckReady());
    ASSERT_TRUE(upload.Upload());
    CString status;
    int progress = 0;
    sink.GetStatus(status, &progress);
    // Boundary lines and the part header come on top of the file's 150 KB.
    EXPECT_EQ(Utf8(status), "Загрузка 151K-150K");
    EXPECT_EQ(progress, 100);
}

TEST_F(MUpLoadSessionTest, CheckReadySaysWhatIsMissing)
{
    StartServer();
    struct Row
    {
        bool server;
        const char* path;
        const char* error; // null: ready
    };
    const Row rows[] = {
        {true, "\\My Documents\\none.bin", "\\My Documents\\none.bin Ошибка при открытии файла"},
        {false, nullptr, "Сервер не может быть использован"},
        {true, nullptr, nullptr},
    };
    const CString present = MakeFile("present.bin", 10);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.error ? row.error : "ready");
        MUpLoadSession upload(nullptr, u"S1", row.server ? Server() : CString());
        upload.SetFileFields(Fields({{u"a", present}, {u"b", row.path ? Utf8ToString(row.path) : present}}));
        EXPECT_EQ(upload.CheckReady(), row.error == nullptr);
        EXPECT_EQ(Utf8(upload.GetErrorText()), row.error ? row.error : "");
    }
}

TEST(MUpLoadSession, WorkersByTotalSize)
{
    const std::pair<LONGLONG, int> rows[] = {{0, 2},      {102399, 2}, {102400, 3},
                                             {153599, 3}, {153600, 6}, {5000000000LL, 6}};
    for (const auto& [bytes, workers] : rows)
        EXPECT_EQ(MUpLoadSession::WorkerCount(bytes), workers) << bytes;
}

// A cancel from another thread while a chunk waits for its answer.
class MUpLoadSessionThreads : public MUpLoadSessionTest
{
};

TEST_F(MUpLoadSessionThreads, ACancelEndsTheUploadWithoutTheFinalChunk)
{
    StartServer({"--stall", "2"});
    MUpLoadSession upload(nullptr, u"S1", Server());
    upload.SetFileFields(Fields({{u"file", MakeFile("f.bin", 153600)}}));
    ASSERT_TRUE(upload.CheckReady());
    std::thread canceller(
        [&]
        {
            ASSERT_TRUE(m_peer->WaitForLine("STALLED"));
            upload.Cancel();
        });
    EXPECT_FALSE(upload.Upload());
    canceller.join();
    EXPECT_TRUE(upload.IsCancelled());
    for (const std::string& line : Lines("CHUNK"))
        EXPECT_EQ(line.find("CHUNK 15 "), std::string::npos) << line;
    EXPECT_TRUE(Lines("DONE").empty());
}

} // namespace
