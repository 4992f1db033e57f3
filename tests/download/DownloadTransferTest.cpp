// Downloads against the range file server: each way of answering and what the task makes of it (its state,
// its ranges and the file), the split of files around the range size, hostile names and a full disk.
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "download/MDownThreadMT.h"
#include "platform/fs/detail/FileSystemTestHook.h"
#include "tests/download/DownloadTest.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using tovix::test::Utf8;

class DownloadTransferTest : public tovix::test::DownloadTest
{
protected:
    // Adds the download of the path into "\My Documents\f.bin" and waits for its end.
    MDownTaskMT& Fetch(MDownLoadCenterMT& center, const std::string& path)
    {
        DownloadRequest request;
        request.url = Url(path);
        request.fileName = u"f.bin";
        request.targetPath = u"\\My Documents\\f.bin";
        EXPECT_TRUE(center.Add(request));
        auto* task = static_cast<MDownTaskMT*>(center.At(center.Count() - 1));
        EXPECT_TRUE(WaitForEnd(*task));
        return *task;
    }

    // The Range values of the requests for the server path, in order ("-" for none).
    std::vector<std::string> AskedFor(const std::string& path)
    {
        std::vector<std::string> asked;
        for (const std::string& line : m_peer.Lines())
        {
            if (line.rfind("REQUEST ", 0) == 0 && line.find(" " + path + " ") != std::string::npos)
                asked.push_back(line.substr(line.rfind(' ') + 1));
        }
        return asked;
    }
    int RequestsFor(const std::string& path) { return static_cast<int>(AskedFor(path).size()); }
};

constexpr int kFinished = MDownTaskMT::kFinished;
constexpr int kFailed = MDownTaskMT::kFailed;

TEST_F(DownloadTransferTest, EachWayOfAnsweringEndsInItsStateWithTheFileWholeOrNotClaimed)
{
    StartPeer(100000);
    SetThreads(2);
    const struct
    {
        const char* path;
        int state;
        const char* ranges; // null: not looked at
        bool whole;         // the file is the server's, byte for byte
    } rows[] = {
        {"/ranges/f.bin", kFinished, "0-40000-39999 40000-80000-79999 80000-100000-99999", true},
        {"/whole/f.bin", kFinished, "0-100000-99999~", true},
        {"/nolength/f.bin", kFinished, "0-100000-99999~", true},
        {"/chunked/f.bin", kFinished, "0-100000-99999~", true},
        {"/cut/30000/f.bin", kFinished, "0-40000-39999 40000-80000-79999 80000-100000-99999", true},
        {"/short/7000/f.bin", kFinished, "0-40000-39999 40000-80000-79999 80000-100000-99999", true},
        {"/wholecut/50000/f.bin", kFailed, nullptr, false},
        {"/reset/50000/f.bin", kFailed, "0-50000--1~", false},
        {"/chunkcut/50000/f.bin", kFailed, "0-50000--1~", false},
        {"/empty/50000/f.bin", kFailed, "0-40000-39999 40000-80000-79999 80000-80000-99999", false},
        {"/empty/0/f.bin", kFailed, "0-0-39999 40000-40000-79999 80000-80000-99999", false},
        {"/missing/f.bin", kFailed, "0-0-39999", false},
        {"/nocr/f.bin", kFinished, "0-100000-99999~", true},
        {"/unknown/f.bin", kFinished, "0-100000-99999~", true},
        // A part whose length is not that of its range.
        {"/halfclaim/f.bin", kFailed, "0-0-39999", false},
        // Once the file is cut into ranges, a part of no known total belongs to no file that is known.
        {"/cut/0/f.bin?then=unknown", kFailed, "0-0-39999 40000-40000-79999 80000-80000-99999", false},
        {"/liar/f.bin", kFailed, nullptr, false},
        {"/retotal/f.bin", kFailed, nullptr, false},
        {"/shifted/100/f.bin", kFailed, "0-0-39999", false},
        {"/changes/f.bin", kFailed, nullptr, false},
        {"/changesblind/f.bin", kFailed, nullptr, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        MDownLoadCenterMT center;
        MDownTaskMT& task = Fetch(center, row.path);
        EXPECT_EQ(task.GetState(), row.state);
        if (row.ranges)
        {
            EXPECT_EQ(Utf8(task.DumpRanges()), row.ranges);
        }
        if (row.whole)
            EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
        else if (row.state == kFinished)
            ADD_FAILURE() << "a finished task must hold the whole file";
        center.Delete(0, true);
    }
    // A range gets three tries: a server that answers 404 is asked three times.
    EXPECT_EQ(RequestsFor("/missing/f.bin"), 3);
}

// An answer of no known total ("*", or no Content-Range) is one range of its length, of one version.
TEST_F(DownloadTransferTest, AnAnswerOfNoKnownTotalIsOneRangeOfItsLength)
{
    StartPeer(100000);
    const std::string small = AddFile("s.bin", 1000);
    std::string second = m_file; // the second version of the changing modes: every byte XOR 2
    for (char& byte : second)
        byte = static_cast<char>(byte ^ 2);
    const struct
    {
        const char* path;
        int state;
        const std::string& bytes; // the file's, or the bytes its record claims
        std::vector<std::string> asked;
    } rows[] = {
        // Less than the probe asked for: the whole file.
        {"/unknown/s.bin", kFinished, small, {"bytes=0-40000"}},
        {"/nocr/s.bin", kFinished, small, {"bytes=0-40000"}},
        // All that was asked for may be only the start: the whole is asked for.
        {"/nocr/f.bin", kFinished, m_file, {"bytes=0-40000", "bytes=0-"}},
        {"/changes/f.bin?total=unknown", kFinished, second, {"bytes=0-40000", "bytes=0-"}},
        // Cut short, then parts of the next versions in answer to If-Range: never spliced (the probe's part
        // was the first of the range's three tries).
        {"/changesblind/f.bin?total=unknown&cut=30000",
         kFailed,
         second,
         {"bytes=0-40000", "bytes=0-", "bytes=30000-100000", "bytes=30000-100000"}},
        // Cut short, then parts that do not say where they begin (they begin at byte 0): never spliced.
        {"/wholepart/30000/f.bin",
         kFailed,
         m_file,
         {"bytes=0-40000", "bytes=0-", "bytes=30000-100000", "bytes=30000-100000"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        MDownLoadCenterMT center;
        MDownTaskMT& task = Fetch(center, row.path);
        EXPECT_EQ(task.GetState(), row.state);
        MDownTaskMT reloaded;
        ASSERT_TRUE(reloaded.LoadFromKey(task.GetRecordKey()));
        const int claimed = reloaded.DownloadedBytes();
        EXPECT_EQ(claimed, row.state == kFinished ? static_cast<int>(row.bytes.size()) : 30000);
        EXPECT_TRUE(Contents(task.GetFilePath()).substr(0, claimed) == row.bytes.substr(0, claimed));
        EXPECT_EQ(AskedFor(row.path), row.asked);
        center.Delete(0, true);
    }
}

TEST_F(DownloadTransferTest, AFileOf2GBOrMoreFailsWithANoteAsItsRecordKeeps32BitOffsets)
{
    StartPeer(100000);
    MDownLoadCenterMT center;
    MDownTaskMT& task = Fetch(center, "/huge/f.bin");
    EXPECT_EQ(task.GetState(), kFailed);
    EXPECT_EQ(task.GetNote(), CString(MDownTaskMT::kTooLargeText));
    EXPECT_EQ(task.DownloadedBytes(), 0);
    center.Delete(0, true);
}

TEST_F(DownloadTransferTest, FilesAroundTheRangeSizeSplitIntoTheirRanges)
{
    StartPeer(1);
    SetThreads(3);
    const struct
    {
        size_t size;
        const char* ranges;
        int total;
    } rows[] = {
        {1, "0-1-0", 0},
        {kRangeSize - 1, "0-39999-39998", kRangeSize - 2},
        {kRangeSize, "0-40000-39999", kRangeSize - 1},
        {kRangeSize * 5 / 2, "0-40000-39999 40000-80000-79999 80000-100000-99999", kRangeSize * 5 / 2 - 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.size);
        const std::string name = std::to_string(row.size) + ".bin";
        const std::string bytes = AddFile(name, row.size);
        MDownLoadCenterMT center;
        MDownTaskMT& task = Fetch(center, "/ranges/" + name);
        EXPECT_EQ(task.GetState(), kFinished);
        EXPECT_EQ(Utf8(task.DumpRanges()), row.ranges);
        EXPECT_EQ(task.TotalSize(), row.total);
        EXPECT_EQ(task.DownloadedBytes(), static_cast<int>(row.size));
        EXPECT_TRUE(Contents(task.GetFilePath()) == bytes);
        center.Delete(0, true);
    }
}

TEST_F(DownloadTransferTest, NamesFromTheServerStayLeavesInTheTaskFolder)
{
    StartPeer(5000);
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/taken.txt"), "old"));
    const struct
    {
        const char* disposition; // URL-encoded
        const char16_t* path;
    } rows[] = {
        {"attachment%3B%20filename%3D%22..%5C..%5Ca.txt%22", u"\\My Documents\\a.txt"},
        {"attachment%3B%20filename%3D%2Fetc%2Fpasswd", u"\\My Documents\\passwd"},
        {"attachment%3B%20filename%3D%22b%01c.txt%22", u"\\My Documents\\bc.txt"},
        {"attachment%3B%20filename%3D%22%22", u"\\My Documents\\download"},
        {"attachment%3B%20filename%3D..", u"\\My Documents\\download"},
        {"attachment%3B%20filename%3Dtaken.txt", u"\\My Documents\\taken(1).txt"},
        {"inline", u"\\My Documents\\f.bin"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.disposition);
        MDownLoadCenterMT center;
        MDownTaskMT& task = Fetch(center, std::string("/named/f.bin?cd=") + row.disposition);
        EXPECT_EQ(task.GetState(), kFinished);
        EXPECT_EQ(task.GetFilePath(), CString(row.path));
        EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
        center.Delete(0, true);
    }
}

TEST_F(DownloadTransferTest, TheServersNameTakesNoNameOfAnotherTaskNorOneTheUserChose)
{
    StartPeer(5000);
    MDownLoadCenterMT center;
    // A task paused before its first byte: its target has no file yet.
    ASSERT_TRUE(center.Add(Request("/stall/0/f.bin", u"b.bin")));
    center.Pause(0);
    const std::string named = "/named/f.bin?cd=attachment%3B%20filename%3Db.bin";
    DownloadRequest chosen = Request(named, u"f.bin");
    chosen.targetPath = u"\\My Documents\\chosen.bin"; // the user's choice of name
    const struct
    {
        DownloadRequest request;
        const char16_t* path;
    } rows[] = {
        {Request(named, u"f.bin"), u"\\My Documents\\b(1).bin"},
        {chosen, u"\\My Documents\\chosen.bin"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.path)));
        ASSERT_TRUE(center.Add(row.request));
        auto& task = *static_cast<MDownTaskMT*>(center.At(center.Count() - 1));
        ASSERT_TRUE(WaitForEnd(task));
        EXPECT_EQ(task.GetState(), kFinished);
        EXPECT_EQ(task.GetFilePath(), CString(row.path));
        EXPECT_TRUE(Contents(row.path) == m_file);
    }
    EXPECT_EQ(center.At(0)->GetFilePath(), CString(u"\\My Documents\\b.bin"));
    while (center.Count() > 0)
        center.Delete(0, true);
}

TEST_F(DownloadTransferTest, AFullDiskStopsEachWorkerOnceAndTheRecordClaimsOnlyWhatIsOnDisk)
{
    StartPeer(200000);
    SetThreads(3);
    tovix::test::ScriptedMessageBoxes boxes;
    tovix::fs::SetDiskFullAfter(70000);
    MDownLoadCenterMT center;
    MDownTaskMT& task = Fetch(center, "/ranges/f.bin");
    tovix::fs::SetDiskFullAfter(-1);
    EXPECT_EQ(task.GetState(), kFailed);
    const auto shown = boxes.Shown();
    EXPECT_GE(shown.size(), 1u);
    EXPECT_LE(shown.size(), 3u);
    for (const std::string& box : shown)
        EXPECT_EQ(box, "<default>|" + Utf8(CString(MDownThreadMT::kNoSpaceText)) + "|0");
    const int claimed = ExpectClaimedBytesOnDisk(task);
    EXPECT_GT(claimed, 0);
    EXPECT_LT(claimed, 200000);
    center.Delete(0, true);
}

} // namespace
