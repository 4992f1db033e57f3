// The download task on its own: its record (golden bytes, what a reload makes of each state), what it
// reports of its ranges, speed and remaining time, its settings, kinds, renames and a resume it cannot make.
#include "download/MDownTaskMT.h"

#include "base/stream/MBytesWriter.h"
#include "download/SpeedMeter.h"
#include "net/http/MHttpResponse.h"
#include "tests/download/DownloadTest.h"
#include "tests/support/Golden.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/UIAppView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using tovix::test::MatchesGoldenBytes;
using tovix::test::Utf8;

// Checks a download task along two paths: records written by hand and loaded with LoadFromKey, and
// transfers from a local peer waited for with WaitForEnd. StoreRecord and Range build the
// hand-made records, and DumpRanges turns the loaded ranges back into text to compare. Records
// live in the shared MDataBase under short keys such as DT1 and DT7, which tests store again for a
// new case, so a load has to follow its own store. Tests that transfer need StartPeer before they
// build a Url, and those that load a hand-made record replace its address with the peer's before
// starting.
class MDownTaskMTTest : public tovix::test::DownloadTest
{
protected:
    // A stored record of the fields the task keeps, under key.
    static void StoreRecord(const CString& key, bool established, int state,
                            const std::vector<DownloadRange>& ranges)
    {
        // The order and width of these writes are the record's layout, so they have to change
        // together with what LoadFromKey reads. The record ends after the ranges: it is the older
        // form, without the descriptor mark.
        zentlib::MBytesWriter writer;
        writer.WriteString(u"http://example.com/f.bin");
        writer.WriteString(u"http://example.com/");
        writer.WriteString(u"\\My Documents\\f.bin");
        writer.WriteByte(established ? 1 : 0);
        writer.WriteInt(state);
        writer.WriteString(u"");
        writer.WriteInt(0);
        writer.WriteInt(static_cast<int>(ranges.size()));
        // The structs go in as they lie in memory, so a change to the order, width or packing of
        // DownloadRange's fields changes the stored record too.
        for (const DownloadRange& range : ranges)
            writer.AppendField(reinterpret_cast<const unsigned char*>(&range), sizeof(range));
        // ASSERT_TRUE needs a void function and leaves only this helper when it fails. The calling
        // test goes on, and its own check of LoadFromKey has to catch the absent record.
        ASSERT_TRUE(MDataBase::GetInstance()->WriteBuffer(key, writer));
    }

    // Offsets count from 0 and end is inclusive, while next is the first byte still to be loaded.
    // A range therefore holds next - first bytes and is complete when next is end + 1: (0, 40000,
    // 39999) holds all of its 40000 bytes. With bounded false the end came from a length, which
    // DumpRanges shows as a trailing "~".
    static DownloadRange Range(int first, int next, int end, bool bounded = true)
    {
        DownloadRange range;
        range.first = first;
        range.next = next;
        range.end = end;
        range.bounded = bounded ? 1 : 0;
        // Set as well because the struct starts uninitialised and its bytes go whole into the
        // record.
        range.free = 0;
        return range;
    }

    // Reads with EXPECT_TRUE, since an ASSERT cannot be used in a function that returns a value.
    // The string is built from iterators, so zero bytes inside the record are kept.
    static std::string StoredBytes(const CString& key)
    {
        std::vector<unsigned char> bytes;
        EXPECT_TRUE(MDataBase::GetInstance()->ReadWhole(key, bytes));
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(MDownTaskMTTest, AFinishedTaskStoresItsRecordAsTheGoldenBytesAndReadsThemBack)
{
    StartPeer(100000);
    SetThreads(2);
    MDownLoadCenterMT center;
    DownloadRequest request;
    request.url = Url("/ranges/f.bin");
    request.referrer = u"http://example.com/";
    request.fileName = u"f.bin";
    request.targetPath = u"\\My Documents\\f.bin";
    ASSERT_TRUE(center.Add(request));
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    ASSERT_TRUE(WaitForEnd(task));
    ASSERT_EQ(task.GetState(), MDownTaskMT::kFinished);
    task.SetUrl(u"http://example.com/f.bin"); // the port changes from run to run
    task.SetNotifyUrl(u"http://example.com/notify");
    task.SetUnopened(true);
    task.SetFromDescriptor(true);
    task.Save();
    // Read after the Save above, so that the record compared holds the four values set by hand.
    const std::string bytes = StoredBytes(task.GetRecordKey());
    EXPECT_TRUE(MatchesGoldenBytes(bytes, "dt-finished.bin"));

    MDownTaskMT reloaded;
    ASSERT_TRUE(reloaded.LoadFromKey(task.GetRecordKey()));
    EXPECT_EQ(reloaded.GetState(), MDownTaskMT::kFinished);
    // 100000 bytes come out as two ranges of 40000 and a last one of 20000, each with next one
    // past its end.
    EXPECT_EQ(Utf8(reloaded.DumpRanges()), "0-40000-39999 40000-80000-79999 80000-100000-99999");
    // TotalSize gives the offset of the last byte, not a count: 100000 bytes give 99999, while
    // DownloadedBytes gives the full 100000.
    EXPECT_EQ(reloaded.TotalSize(), 99999);
    EXPECT_EQ(reloaded.DownloadedBytes(), 100000);
    EXPECT_EQ(reloaded.GetReferrer(), CString(u"http://example.com/"));
    EXPECT_EQ(reloaded.GetNotifyUrl(), CString(u"http://example.com/notify"));
    EXPECT_TRUE(reloaded.IsUnopened());
    EXPECT_TRUE(reloaded.IsFromDescriptor());
    // Saving a task just loaded, with nothing changed, has to give the same bytes under the same
    // key; a field lost or altered by the load would show here.
    reloaded.Save();
    EXPECT_TRUE(StoredBytes(task.GetRecordKey()) == bytes);
    center.Delete(0, true);
}

// Neither task is saved by hand: Init itself stores the record that is read at the end.
TEST_F(MDownTaskMTTest, ANewTaskStoresItsRecordUnderAKeyOfItsOwn)
{
    MDownTaskMT first;
    MDownTaskMT second;
    first.Init(u"http://example.com/a.bin", u"", u"\\My Documents\\a.bin");
    second.Init(u"http://example.com/b.bin", u"http://example.com/", u"\\My Documents\\b.bin");
    EXPECT_NE(first.GetRecordKey(), second.GetRecordKey());
    EXPECT_NE(first.GetId(), second.GetId());
    // rfind with position 0 can match only at the start, so this tests that the key begins with
    // "DT".
    EXPECT_EQ(Utf8(first.GetRecordKey()).rfind("DT", 0), 0u);
    EXPECT_TRUE(MatchesGoldenBytes(StoredBytes(second.GetRecordKey()), "dt-new.bin"));
}

TEST_F(MDownTaskMTTest, AReloadedTaskThatWasNotFinishedOrFailedComesBackPaused)
{
    // A transfer cannot still be running after a reload, so states 0 and 2 turn into 1, paused.
    // The two end states, 3 and 4, stay as stored.
    const struct
    {
        int stored;
        int loaded;
    } rows[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 4}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.stored);
        // The ranges claim 100 + 0 bytes of 60000 for each state, so the rows of state 3 and 4
        // also show that an end state is taken from the record and not worked out from the ranges.
        StoreRecord(u"DT7", true, row.stored, {Range(0, 100, 39999), Range(40000, 40000, 59999)});
        MDownTaskMT task;
        ASSERT_TRUE(task.LoadFromKey(u"DT7"));
        EXPECT_EQ(task.GetState(), row.loaded);
        EXPECT_EQ(Utf8(task.DumpRanges()), "0-100-39999 40000-40000-59999");
        EXPECT_EQ(task.DownloadedBytes(), 100);
    }
    // Without a record the load returns false, unlike a damaged record, which loads and starts
    // again.
    MDownTaskMT missing;
    EXPECT_FALSE(missing.LoadFromKey(u"DT8"));
}

TEST_F(MDownTaskMTTest, ADamagedRecordStartsItsTaskAgainFromNothing)
{
    // Ranges are kept if they start at byte 0, follow on without gap or overlap, and have next
    // between first and end + 1. So 40000 is the highest next for an end of 39999, and 40001 is
    // refused. An end of 2147483647 is refused too, as end + 1 does not fit in an int. One bad
    // range drops the whole list.
    const struct
    {
        const char* name;
        bool established;
        int state;
        std::vector<DownloadRange> ranges;
        const char* kept; // the ranges loaded; "" when started again from nothing
    } rows[] = {
        {"whole",
         true,
         3,
         {Range(0, 40000, 39999), Range(40000, 50000, 49999)},
         "0-40000-39999 40000-50000-49999"},
        {"a length's one range", false, 1, {Range(0, 7, -1, false)}, "0-7--1~"},
        {"bytes summing past 31 bits",
         true,
         1,
         {Range(0, 2147483647, 2147483646), Range(0, 2147483647, 2147483646)},
         ""},
        {"a length's end at the largest offset", false, 1, {Range(0, 5, 2147483647, false)}, ""},
        {"an end at the largest offset", true, 1, {Range(0, 0, 2147483647)}, ""},
        // Older runs kept a whole answer's range of a length when a part from byte 0 then cut the file into
        // it.
        {"a file cut into a length's one range", true, 3, {Range(0, 50000, 49999, false)}, "0-50000-49999"},
        {"a file cut into a length's one range of no end", true, 1, {Range(0, 7, -1, false)}, ""},
        {"a next before its first", true, 1, {Range(0, -5, 39999)}, ""},
        {"a next past its end", true, 1, {Range(0, 40001, 39999)}, ""},
        {"not from byte 0", true, 1, {Range(5, 5, 39999)}, ""},
        {"a gap", true, 1, {Range(0, 100, 39999), Range(50000, 50000, 59999)}, ""},
        {"an overlap", true, 4, {Range(0, 100, 39999), Range(30000, 30000, 59999)}, ""},
        {"a length's end among ranges",
         true,
         1,
         {Range(0, 100, 39999), Range(40000, 40000, 59999, false)},
         ""},
        {"established without ranges", true, 1, {}, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        StoreRecord(u"DT7", row.established, row.state, row.ranges);
        MDownTaskMT task;
        ASSERT_TRUE(task.LoadFromKey(u"DT7"));
        // The row with a file cut into a length's one range comes back without "~": its end of
        // 49999 is real, so the range is kept and turned into a bounded one. With an end of -1
        // there is nothing to keep.
        EXPECT_EQ(Utf8(task.DumpRanges()), row.kept);
        // A dropped list also drops the stored state: the overlap row is stored as 4 and comes
        // back paused. The rows that are kept use states that a load leaves alone.
        EXPECT_EQ(task.GetState(), *row.kept ? row.state : MDownTaskMT::kPaused);
        EXPECT_GE(task.DownloadedBytes(), 0);
        // The result is not compared; the call just has to return for whatever ranges the load
        // left.
        task.RemainingMs();
    }
    // Fewer ranges than counted, or a count below zero.
    for (const int count : {3, -1})
    {
        SCOPED_TRACE(count);
        // Written field by field because StoreRecord takes the count from its vector and so cannot
        // store a wrong one. One range follows, whether the count says 3 or -1.
        zentlib::MBytesWriter writer;
        writer.WriteString(u"http://example.com/f.bin");
        writer.WriteString(u"");
        writer.WriteString(u"\\My Documents\\f.bin");
        writer.WriteByte(1);
        writer.WriteInt(MDownTaskMT::kFinished);
        writer.WriteString(u"");
        writer.WriteInt(0);
        writer.WriteInt(count);
        const DownloadRange range = Range(0, 40000, 39999);
        writer.AppendField(reinterpret_cast<const unsigned char*>(&range), sizeof(range));
        ASSERT_TRUE(MDataBase::GetInstance()->WriteBuffer(u"DT8", writer));
        MDownTaskMT task;
        ASSERT_TRUE(task.LoadFromKey(u"DT8"));
        EXPECT_EQ(Utf8(task.DumpRanges()), "");
        // Stored as finished, yet paused here: with its ranges refused, even the one readable
        // range is not used.
        EXPECT_EQ(task.GetState(), MDownTaskMT::kPaused);
    }
}

TEST_F(MDownTaskMTTest, TheDescriptorMarkIsKeptInTheRecordAndARecordOfTheOlderFormIsNotMarked)
{
    MDownTaskMT marked;
    // Set before Init, because Init is what writes the record loaded below.
    marked.SetFromDescriptor(true);
    marked.Init(u"http://example.com/b.jad", u"", u"\\My Documents\\b.jad");
    MDownTaskMT task;
    ASSERT_TRUE(task.LoadFromKey(marked.GetRecordKey()));
    EXPECT_TRUE(task.IsFromDescriptor());
    StoreRecord(u"DT7", true, 1, {Range(0, 100, 39999)}); // no validator, no mark
    // Loads into the same task, which is marked by now, so the load has to clear the mark when the
    // record has none and not leave the earlier value.
    ASSERT_TRUE(task.LoadFromKey(u"DT7"));
    EXPECT_FALSE(task.IsFromDescriptor());
}

TEST_F(MDownTaskMTTest, TheSizeIsKnownOnceRangesAreEstablishedOrTheOnlyRangeCameFromALength)
{
    // The probe, the length of the range size and the last row share the offsets 0 to kRangeSize -
    // 1 and differ only in their flags. A bounded end before the ranges are established is just
    // what was asked for, so the size stays -1, unknown.
    const struct
    {
        const char* name;
        bool established;
        std::vector<DownloadRange> ranges;
        int total;
    } rows[] = {
        {"none", false, {}, -1},
        {"the probe", false, {Range(0, 0, kRangeSize - 1)}, -1},
        {"a length of the range size", false, {Range(0, 0, kRangeSize - 1, false)}, kRangeSize - 1},
        {"a length not known yet", false, {Range(0, 500, -1, false)}, -1},
        {"established", true, {Range(0, 0, 39999), Range(40000, 40000, 49999)}, 49999},
        {"established in one range of the range size", true, {Range(0, 0, kRangeSize - 1)}, kRangeSize - 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        StoreRecord(u"DT1", row.established, 1, row.ranges);
        MDownTaskMT task;
        ASSERT_TRUE(task.LoadFromKey(u"DT1"));
        EXPECT_EQ(task.TotalSize(), row.total);
    }
}

TEST_F(MDownTaskMTTest, CellsBelowTheNextOffsetAreLoadedItsOwnLoadingAndThoseAboveNot)
{
    // The first range is loaded up to 30000 and the second not begun, so the rows can meet a next
    // offset, a border between ranges and the end of the file.
    StoreRecord(u"DT1", true, 1, {Range(0, 30000, 39999), Range(40000, 40000, 79999)});
    MDownTaskMT task;
    ASSERT_TRUE(task.LoadFromKey(u"DT1"));
    // A cell runs from cell * cellSize to one cellSize further. It is 2, loaded, when it ends
    // below next: cell 1 of 10000 ends at 20000, below 30000. It is 1 when next lies within it or
    // on its border, and 0 when it starts above next.
    const struct
    {
        int cell;
        int cellSize;
        int state; // -1: no range covers it
    } rows[] = {
        {0, 10000, 2}, {1, 10000, 2},
        {2, 10000, 1}, // it ends at the next offset: still loading
        {3, 10000, 1}, // it starts at the next offset
        {4, 10000, 1}, // the second range's own
        {5, 10000, 0}, {8, 10000, -1},
        {1, 39999, 1}, // it starts at the first range's end: the second range's
        {0, 0, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.cell) + " of " + std::to_string(row.cellSize));
        // Preset to -1 so that the last check also shows the value left untouched when
        // GetCellState returns false.
        int state = -1;
        EXPECT_EQ(task.GetCellState(&state, row.cell, row.cellSize), row.state >= 0);
        EXPECT_EQ(state, row.state);
    }
    StoreRecord(u"DT2", true, 1, {Range(0, 0, 39999)});
    MDownTaskMT empty;
    ASSERT_TRUE(empty.LoadFromKey(u"DT2"));
    int state = -1;
    EXPECT_TRUE(empty.GetCellState(&state, 0, 0));
    EXPECT_EQ(state, 0); // an empty cell before anything loaded
}

TEST_F(MDownTaskMTTest, TheSpeedMeterCountsWholeSecondsAndKeepsItsWindowShort)
{
    // The time is passed in, so the test needs no clock. Add takes the bytes since the last call,
    // not a running total.
    SpeedMeter meter;
    meter.Reset(1000);
    const struct
    {
        int count;
        DWORD now;
        int speed;
        // Counted from Reset in milliseconds and not cut when the window restarts: 11001 - 1000 =
        // 10001 in the last row, though its speed covers 3 s.
        int elapsed;
    } rows[] = {
        {1000, 1500, 0, 500},       // less than a second: no speed yet
        {1000, 2001, 2000, 1001},   // 2000 bytes over 1 whole second
        {5000, 3500, 3500, 2500},   // 7000 bytes over 2 whole seconds
        {2000, 10001, 1000, 9001},  // 9000 bytes over 9 s: the window restarts 2 s back with 2000 bytes
        {1000, 11001, 1000, 10001}, // 3000 bytes over 3 s
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.now);
        meter.Add(row.count, row.now);
        EXPECT_EQ(meter.speed, row.speed);
        EXPECT_EQ(meter.elapsed, row.elapsed);
    }
    // The sum of the five counts, untouched by the restart of the window.
    EXPECT_EQ(meter.runBytes, 10000);
}

TEST_F(MDownTaskMTTest, TheRemainingTimeUsesASmoothedSpeedOfAtLeast500BytesASecond)
{
    StoreRecord(u"DT1", true, 1, {Range(0, 40000, 39999), Range(40000, 40000, 99999)});
    MDownTaskMT task;
    ASSERT_TRUE(task.LoadFromKey(u"DT1"));
    // A task just loaded has no speed yet, so the floor of 500 applies and also keeps the division
    // from being by zero. The last offset 99999 less 40000 loaded is 59999; whole seconds come
    // first, 59999 / 500 = 119, then 119000 ms.
    EXPECT_EQ(task.RemainingMs(), 59999u / 500 * 1000);
    StoreRecord(u"DT2", true, 3, {Range(0, 40000, 39999)});
    MDownTaskMT done;
    ASSERT_TRUE(done.LoadFromKey(u"DT2"));
    // The last offset less the bytes loaded would be 39999 - 40000 = -1, so the result has to be
    // held at 0.
    EXPECT_EQ(done.RemainingMs(), 0u); // every byte is there
}

TEST_F(MDownTaskMTTest, ThreadsPerDownloadCorrectsTheSettingInMemory)
{
    // 1 to 8 are accepted. 0 becomes 2, and a value above 8 becomes 4.
    const struct
    {
        int stored;
        int threads;
    } rows[] = {{0, 2}, {1, 1}, {8, 8}, {9, 4}, {300, 4}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.stored);
        SetThreads(row.stored);
        EXPECT_EQ(ThreadsPerDownload(), row.threads);
        // The corrected number is written back into the shared settings, so later readers see it
        // as well.
        EXPECT_EQ(UserSettings::GetInstance()->threadsPerDownload, row.threads);
    }
}

TEST_F(MDownTaskMTTest, TheKindComesFromTheContentTypeFirstMatchFirst)
{
    const struct
    {
        const char16_t* type;
        int kind;
    } rows[] = {
        {u"text/vnd.sun.j2me.app-descriptor", MDownTaskMT::kJavaDescriptor},
        {u"application/java-archive", MDownTaskMT::kJavaArchive},
        {u"application/vnd.oma.dd+xml", MDownTaskMT::kOmaDescriptor},
        {u"application/vnd.oma.drm.message", MDownTaskMT::kOmaDrm},
        {u"application/octet-stream", MDownTaskMT::kOther},
        {u"", MDownTaskMT::kOther},
    };
    // One task takes all the rows, so an unmatched type has to set kOther and not leave the kind
    // of the row before.
    MDownTaskMT task;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.type)));
        MHttpResponse response;
        response.contentType = row.type;
        task.SetKindFromResponse(response);
        EXPECT_EQ(task.GetKind(), row.kind);
    }
}

TEST_F(MDownTaskMTTest, ARenameMovesTheFileAndKeepsTheOldPathOnAnyFailure)
{
    // Stands in for the message boxes and records them, so a refused rename does not wait for a
    // click.
    tovix::test::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/a.bin"), "data"));
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/taken.bin"), "other"));
    MDownTaskMT task;
    task.Init(u"http://example.com/a.bin", u"", u"\\My Documents\\a.bin");

    EXPECT_FALSE(task.Rename(u"taken.bin"));
    EXPECT_EQ(task.GetFilePath(), CString(u"\\My Documents\\a.bin"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0], "<default>|" + Utf8(CString(MDownTaskMT::kNameTakenText)) + "|0");
    EXPECT_EQ(tovix::test::ReadFileBytes(Host("My Documents/taken.bin")), "other");

    EXPECT_TRUE(task.Rename(u"b.bin"));
    EXPECT_EQ(task.GetFilePath(), CString(u"\\My Documents\\b.bin"));
    EXPECT_EQ(tovix::test::ReadFileBytes(Host("My Documents/b.bin")), "data");
    // No Save comes before this load: a successful rename stores the new path itself.
    MDownTaskMT reloaded;
    ASSERT_TRUE(reloaded.LoadFromKey(task.GetRecordKey()));
    EXPECT_EQ(reloaded.GetFilePath(), CString(u"\\My Documents\\b.bin"));

    std::filesystem::remove(Host("My Documents/b.bin"));
    EXPECT_TRUE(task.Rename(u"c.bin")); // no file yet: only the path changes
    EXPECT_EQ(task.GetFilePath(), CString(u"\\My Documents\\c.bin"));
    // Still the one box from the refused name: the two renames that worked showed none.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MDownTaskMTTest, ARenameToANameInUseIsRefusedThoughTheTaskHasNoFileYet)
{
    StartPeer(1000);
    tovix::test::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/taken.bin"), "other"));
    MDownLoadCenterMT center;
    // Both tasks are paused right after being added, against a peer path that stalls, so their
    // names are taken by the tasks and not by files on disk.
    for (const char16_t* name : {u"a.bin", u"b.bin"})
    {
        ASSERT_TRUE(center.Add(Request("/stall/0/f.bin", name)));
        center.Pause(center.Count() - 1);
    }
    IDownTaskInfo& task = *center.At(0);
    const struct
    {
        const char16_t* name;
        bool taken;
    } rows[] = {
        {u"taken.bin", false}, // another file: a later delete with the file would take it
        {u"b.bin", false},     // another task's
        {u"a.bin", true},      // its own
        {u"A.bin", true},      // its own in other letters
        {u"B.BIN", false},     {u"c.bin", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.name)));
        // Read anew for each row, since accepted names add up: by the row of B.BIN the path
        // already ends in A.bin.
        const CString before = task.GetFilePath();
        EXPECT_EQ(task.Rename(row.name), row.taken);
        EXPECT_EQ(task.GetFilePath(), row.taken ? u"\\My Documents\\" + CString(row.name) : before);
    }
    // One box for each refusal: taken.bin, b.bin and B.BIN.
    EXPECT_EQ(boxes.Shown().size(), 3u);
    // Deletes the task with its file. The other task then moves to index 0, which is why the same
    // index is deleted again below.
    center.Delete(0, true);
    EXPECT_EQ(tovix::test::ReadFileBytes(Host("My Documents/taken.bin")), "other");
    center.Delete(0, true);
}

TEST_F(MDownTaskMTTest, AResumeWithoutRangesStartsTheTaskAgainFromNothingWhateverPageIsCurrent)
{
    StartPeer(100000);
    tovix::test::UIAppView view; // a window that takes every text, as a web page does
    std::vector<std::string> texts;
    view.onUrl = [&texts](LPCWSTR text, LPARAM)
    {
        texts.push_back(Utf8(CString(text)));
        // A nonzero result tells the sender that the text was taken.
        return LRESULT{1};
    };
    MDownLoadCenterMT center;
    ASSERT_TRUE(center.Add(Request("/wholecut/50000/f.bin")));
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    // Run while waiting, so that messages for the view's window are delivered. Without it the
    // check for no texts could pass just because none had been handled.
    const auto pump = [] { tovix::test::ViewWindow::Pump(); };
    ASSERT_TRUE(WaitForEnd(task, pump));
    ASSERT_EQ(task.GetState(), MDownTaskMT::kFailed);
    ASSERT_GT(task.DownloadedBytes(), 0);
    // The same task now gets an address that serves the whole file, so the resume can finish.
    task.SetUrl(Url("/whole/f.bin"));
    center.Resume(0);
    ASSERT_TRUE(WaitForEnd(task, pump));
    EXPECT_EQ(task.GetState(), MDownTaskMT::kFinished);
    // Comparing the whole file shows that bytes of the failed run were neither left in front nor
    // counted twice.
    EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(texts.empty()) << texts.front();
    center.Delete(0, true);
}

TEST_F(MDownTaskMTTest, AResumedFileThatIsMissingOrShortStartsAgainFromNothing)
{
    StartPeer(100000);
    for (const char* left : {"", "short"})
    {
        SCOPED_TRACE(left);
        // Claims 40000 + 20000 + 0 bytes, the last of them at offset 59999, so the file would need
        // at least 60000 bytes. It has 50000 in one pass and does not exist in the other.
        StoreRecord(u"DT1", true, 1,
                    {Range(0, 40000, 39999), Range(40000, 60000, 79999), Range(80000, 80000, 99999)});
        if (*left)
            ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/f.bin"), m_file.substr(0, 50000)));
        else
            std::filesystem::remove(Host("My Documents/f.bin"));
        MDownTaskMT task;
        ASSERT_TRUE(task.LoadFromKey(u"DT1"));
        task.SetUrl(Url("/ranges/f.bin"));
        // There is no center here, so the test itself takes the task through waiting, start and
        // the sending of what was started, in this order.
        task.SetWaiting();
        task.Start();
        task.SendStarted();
        ASSERT_TRUE(WaitForEnd(task));
        EXPECT_EQ(task.GetState(), MDownTaskMT::kFinished);
        EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
    }
}

TEST_F(MDownTaskMTTest, AResumedFileThatHoldsEveryClaimedByteFetchesOnlyTheRest)
{
    StartPeer(100000);
    // The last range holds nothing yet: the file ends where the second one's bytes end.
    StoreRecord(u"DT1", true, 1,
                {Range(0, 40000, 39999), Range(40000, 60000, 79999), Range(80000, 80000, 99999)});
    // 60000 bytes are just enough: the claimed bytes end at offset 59999, and the file need not
    // reach the last range, which claims none.
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/f.bin"), m_file.substr(0, 60000)));
    MDownTaskMT task;
    ASSERT_TRUE(task.LoadFromKey(u"DT1"));
    task.SetUrl(Url("/ranges/f.bin"));
    task.SetWaiting();
    task.Start();
    task.SendStarted();
    ASSERT_TRUE(WaitForEnd(task));
    EXPECT_EQ(task.GetState(), MDownTaskMT::kFinished);
    EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
    // What is left starts at 60000 and 80000. A request from byte 0 would mean that the task had
    // thrown its ranges away, which the finished file alone would not show.
    for (const std::string& line : m_peer.Lines())
        EXPECT_EQ(line.find(" bytes=0-"), std::string::npos) << line;
}

} // namespace
