/*
 * These tests check how MRegDB splits a value into numbered registry values and puts it back
 * together, and what readers see when a write is cut off or runs beside a read. The fixture opens
 * one key twice: through MRegDB, and through a plain MRegEditer that shows or damages the stored
 * chunks directly. The later tests add child processes that write to the same device folder. The
 * registry connection is closed before each fork, and the fixture's store goes on working
 * afterwards.
 */
#include "base/store/MRegDB.h"

#include "base/stream/MBinData.h"
#include "base/stream/MBytesWriter.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/detail/RegistryTestHook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

const WCHAR* const kStorePath = u"Software\\TOVIX6\\DB";

// Neighbouring chunks get different bytes, so swapped or shifted data shows: with seed 3, byte 0
// is 3 and byte 4000 is 99 (28003 modulo 256). Two seeds that differ by 1 give data that differs
// in every byte.
std::vector<unsigned char> Pattern(int size, int seed)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    for (int i = 0; i < size; i++)
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + seed);
    return bytes;
}

// Bytes come out in memory order, so the little-endian word 4000 (0x0FA0) reads as "a00f0000".
std::string Hex(const unsigned char* bytes, int size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < size; i++)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Another process with its own registry connection on the same device folder: it stores the next of its
// values each time it is asked, and says when that write is done.
class WriterProcess
{
public:
    // The parent returns right after the fork with m_child set, while the child stays in the loop
    // below, blocked on the ask pipe until WriteNext sends a byte. If a pipe or the fork fails,
    // m_child stays -1 and WriteNext returns false.
    explicit WriterProcess(std::vector<std::vector<unsigned char>> values)
    {
        tovix::registry::CloseDatabase(); // a connection must not cross the fork
        if (pipe(m_ask) != 0 || pipe(m_done) != 0)
            return;
        m_child = fork();
        if (m_child != 0)
            return;
        MRegDB store;
        char byte = 0;
        for (const std::vector<unsigned char>& value : values)
        {
            if (read(m_ask[0], &byte, 1) != 1)
                break;
            // The answer byte is 1 only when both the open and the write succeeded.
            byte = store.Open(kStorePath) &&
                   store.Write(u"Shared", value.data(), static_cast<int>(value.size()));
            if (write(m_done[1], &byte, 1) != 1)
                break;
        }
        // The child must end here: returning would let it run the rest of the test as a second
        // copy of the parent.
        _exit(0);
    }
    ~WriterProcess()
    {
        // The test for a positive id matters, since kill with -1 would signal every process this
        // one may signal.
        if (m_child > 0)
        {
            // Closing the pipes would not end the child, which holds its own copy of the ask
            // pipe's write end and so would see no end of file.
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        for (int fd : {m_ask[0], m_ask[1], m_done[0], m_done[1]})
            close(fd);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Has the next value written; true when it was stored.
    bool WriteNext()
    {
        char byte = 1;
        // The call blocks until the child has answered, so on true the new value is already
        // stored. Each call uses up one value, so there may be no more calls than values given to
        // the constructor.
        return m_child > 0 && write(m_ask[1], &byte, 1) == 1 && read(m_done[0], &byte, 1) == 1 && byte == 1;
    }

private:
    pid_t m_child = -1;
    int m_ask[2] = {-1, -1};
    int m_done[2] = {-1, -1};
};

class MRegDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(m_store.Open(kStorePath));
        ASSERT_TRUE(m_key.Open(kStorePath, HKEY_LOCAL_MACHINE));
    }

    // Reads in two calls, so another process can write between GetSize and Read. An empty result
    // means either an empty value or a failed read; tests that must tell them apart check GetSize
    // too.
    std::vector<unsigned char> ReadAll(const WCHAR* name)
    {
        int size = m_store.GetSize(name);
        std::vector<unsigned char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
        if (size < 0 || m_store.Read(name, bytes.data(), size) != size)
            return {};
        return bytes;
    }

    // The value as one ReadBuffer call reads it; empty when it cannot be read.
    std::vector<unsigned char> ReadBuffered(const WCHAR* name)
    {
        MBinData data;
        if (!m_store.ReadBuffer(name, data))
            return {};
        return std::vector<unsigned char>(data.GetBuffer(), data.GetBuffer() + data.GetSize());
    }

    // The registry values of the store's key, in order.
    std::vector<std::u16string> ValueNames()
    {
        std::vector<std::u16string> names;
        CString name;
        for (int index = 0; m_key.EnumValueName(index, name); index++)
            names.push_back(name.Str());
        return names;
    }

    std::vector<unsigned char> RawChunk(const WCHAR* name)
    {
        // The largest chunk is 24 header bytes plus 4000 of data, 4024 in all, so 4100 holds any
        // chunk whole.
        std::vector<unsigned char> value(4100);
        int size = m_key.GetBinary(name, value.data(), static_cast<int>(value.size()));
        value.resize(size > 0 ? static_cast<size_t>(size) : 0);
        return value;
    }

    // Declared first, so it is destroyed last and outlives the store and the key that are open on
    // its folder.
    tovix::test::TempDir m_device;
    MRegDB m_store;
    // A second view of the store's own key, which sees each chunk as a plain binary value.
    MRegEditer m_key;
};

TEST_F(MRegDBTest, ChunksHaveTheirGoldenLayout)
{
    struct Chunk
    {
        const char16_t* name;
        // Six little-endian 32-bit words as hex. The word at offset 0 is the same in every chunk,
        // 8 holds the size of the whole value, 12 the data bytes in this chunk and 16 the number
        // of chunks; those at 4 and 20 are zero in these rows. For 4001 bytes, chunk 1 has total
        // 4001 (a10f0000), length 1 and count 2.
        const char* header;
        int dataOffset;
        int dataLength;
    };
    struct Row
    {
        int size;
        std::vector<Chunk> chunks;
    };
    // The sizes sit on the edges of the 4000-byte chunk: 4000 still fits in one, 4001 needs a
    // second for a single byte, and 8000 fills two with no empty third. An empty value still gets
    // chunk 0, a bare header with a count of 0.
    const Row rows[] = {
        {0,
         {{u"V:0",
           "5d0e0100"
           "00000000"
           "00000000"
           "00000000"
           "00000000"
           "00000000",
           0, 0}}},
        {4000,
         {{u"V:0",
           "5d0e0100"
           "00000000"
           "a00f0000"
           "a00f0000"
           "01000000"
           "00000000",
           0, 4000}}},
        {4001,
         {{u"V:0",
           "5d0e0100"
           "00000000"
           "a10f0000"
           "a00f0000"
           "02000000"
           "00000000",
           0, 4000},
          {u"V:1",
           "5d0e0100"
           "00000000"
           "a10f0000"
           "01000000"
           "02000000"
           "00000000",
           4000, 1}}},
        {8000,
         {{u"V:0",
           "5d0e0100"
           "00000000"
           "401f0000"
           "a00f0000"
           "02000000"
           "00000000",
           0, 4000},
          {u"V:1",
           "5d0e0100"
           "00000000"
           "401f0000"
           "a00f0000"
           "02000000"
           "00000000",
           4000, 4000}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.size);
        // The names are compared as a full list below, so chunks of the row before must be gone.
        ASSERT_TRUE(m_store.Clear());
        const std::vector<unsigned char> value = Pattern(row.size, 3);
        const unsigned char none = 0; // an empty value too is written from real bytes
        ASSERT_TRUE(m_store.Write(u"V", value.empty() ? &none : value.data(), row.size));

        std::vector<std::u16string> expectedNames;
        for (const Chunk& chunk : row.chunks)
        {
            expectedNames.push_back(chunk.name);
            std::vector<unsigned char> raw = RawChunk(chunk.name);
            ASSERT_EQ(raw.size(), static_cast<size_t>(24 + chunk.dataLength));
            EXPECT_EQ(Hex(raw.data(), 24), chunk.header);
            EXPECT_TRUE(std::equal(raw.begin() + 24, raw.end(), value.begin() + chunk.dataOffset));
        }
        EXPECT_EQ(ValueNames(), expectedNames);
        EXPECT_EQ(m_store.GetSize(u"V"), row.size);
        EXPECT_EQ(ReadAll(u"V"), value);
    }
}

TEST_F(MRegDBTest, RewritingOrDeletingLeavesNoStaleChunks)
{
    // 8001 bytes make chunks of 4000, 4000 and 1.
    std::vector<unsigned char> longer = Pattern(8001, 1);
    ASSERT_TRUE(m_store.Write(u"Form", longer.data(), 8001));
    ASSERT_EQ(ValueNames(), (std::vector<std::u16string>{u"Form:0", u"Form:1", u"Form:2"}));

    // NOTE: the old chunks past the new count go with the rewrite.
    std::vector<unsigned char> shorter = Pattern(10, 2);
    ASSERT_TRUE(m_store.Write(u"Form", shorter.data(), 10));
    EXPECT_EQ(ValueNames(), std::vector<std::u16string>{u"Form:0"});
    EXPECT_EQ(ReadAll(u"Form"), shorter);

    ASSERT_TRUE(m_store.Write(u"Form", longer.data(), 8001));
    ASSERT_TRUE(m_store.Write(u"Other", shorter.data(), 10));
    EXPECT_TRUE(m_store.Delete(u"FORM")); // names compare without case, as registry names do
    EXPECT_EQ(ValueNames(), std::vector<std::u16string>{u"Other:0"});
    EXPECT_EQ(m_store.GetSize(u"Form"), -1);
    EXPECT_FALSE(m_store.Delete(u"Form"));
    EXPECT_EQ(ValueNames(), std::vector<std::u16string>{u"Other:0"});
}

TEST_F(MRegDBTest, DamagedChunksMakeTheValueUnreadable)
{
    // Each row damages one chunk of a valid two-chunk value of 8000 bytes.
    struct Row
    {
        const char* what;
        const char16_t* chunk;
        int offset; // word to overwrite, or -1 to cut the value to `cut` bytes, or -2 to delete it
        int word;
        int cut;
        // GetSize answers from chunk 0 alone: damage there gives -1, while damage to chunk 1 still
        // gives 8000 and only shows when the data is read.
        int expectedSize;
    };
    // A whole value needs headers that agree with each other and with the data. A total of 9000
    // would need three chunks where the count says two, a chunk before the last must hold exactly
    // 4000 bytes, and a chunk cut to 4023 bytes no longer holds the 4000 its header claims.
    const Row rows[] = {
        {"magic of chunk 1", u"V:1", 0, 0x10E5E, 0, 8000},
        {"negative length", u"V:0", 12, -1, 0, -1},
        {"length past the data", u"V:1", -1, 0, 24 + 3999, 8000},
        {"total that disagrees with the count", u"V:0", 8, 9000, 0, -1},
        {"huge total with its count", u"V:0", 8, 0x7FFFFFFF, 0, -1},
        {"short chunk before the last", u"V:0", 12, 3999, 0, -1},
        {"total of chunk 1 differs", u"V:1", 8, 7999, 0, 8000},
        {"chunk 1 missing", u"V:1", -2, 0, 0, 8000},
        {"header cut short", u"V:0", -1, 0, 20, -1},
    };
    std::vector<unsigned char> value = Pattern(8000, 5);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Writing the value again repairs the damage of the row before, so each row tests one
        // fault.
        ASSERT_TRUE(m_store.Write(u"V", value.data(), 8000));
        std::vector<unsigned char> raw = RawChunk(row.chunk);
        if (row.offset >= 0)
            for (int i = 0; i < 4; i++)
                raw[static_cast<size_t>(row.offset + i)] = static_cast<unsigned char>(row.word >> (8 * i));
        if (row.offset == -1)
            raw.resize(static_cast<size_t>(row.cut));
        LONG changed = row.offset == -2
                           ? m_key.DeleteValue(row.chunk)
                           : m_key.SetBinary(row.chunk, raw.data(), static_cast<int>(raw.size()));
        ASSERT_EQ(changed, ERROR_SUCCESS);

        EXPECT_EQ(m_store.GetSize(u"V"), row.expectedSize);
        std::vector<unsigned char> buffer(8000);
        EXPECT_EQ(m_store.Read(u"V", buffer.data(), 8000), -1);
        MBinData data;
        EXPECT_FALSE(m_store.ReadBuffer(u"V", data));
        EXPECT_EQ(data.GetSize(), 0);
    }
}

TEST_F(MRegDBTest, StringsBuffersAndEmptyValues)
{
    ASSERT_TRUE(m_store.WriteString(u"DLP", CString(u"\\Мои\\")));
    // The string is stored as UTF-16 little-endian without a terminator: five characters make 10
    // bytes, the one size that Read accepts below.
    EXPECT_EQ(Hex(RawChunk(u"DLP:0").data() + 24, 10), "5c001c043e0438045c00");
    CString text;
    EXPECT_TRUE(m_store.ReadString(u"DLP", text));
    EXPECT_EQ(text, u"\\Мои\\");

    // A size asked for that is not the stored one is refused.
    unsigned char buffer[16];
    EXPECT_EQ(m_store.Read(u"DLP", buffer, 8), -1);
    EXPECT_EQ(m_store.Read(u"DLP", buffer, 10), 10);

    ASSERT_TRUE(m_store.WriteString(u"Empty", CString()));
    EXPECT_EQ(m_store.GetSize(u"Empty"), 0);
    // Reading an empty string must succeed and also clear what the variable held before.
    text = u"left over";
    EXPECT_TRUE(m_store.ReadString(u"Empty", text));
    EXPECT_TRUE(text.IsEmpty());
    MBinData data;
    // ReadBuffer, unlike ReadString, reports an empty value as a failure.
    EXPECT_FALSE(m_store.ReadBuffer(u"Empty", data));

    MBinData source;
    ASSERT_TRUE(source.SetData(reinterpret_cast<const unsigned char*>("abc"), 3));
    ASSERT_TRUE(m_store.WriteBuffer(u"Buf", source));
    EXPECT_TRUE(m_store.ReadBuffer(u"Buf", data));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetBuffer()), 3), "abc");
    zentlib::MBytesWriter refusing; // takes no copies
    EXPECT_FALSE(m_store.ReadBuffer(u"Buf", refusing));
    EXPECT_FALSE(m_store.ReadString(u"Absent", text));

    // A null pointer is refused even with size 0; an empty value is written from a real pointer. A
    // refused write leaves nothing behind, so the size stays -1.
    EXPECT_FALSE(m_store.Write(u"Bad", nullptr, 0));
    EXPECT_FALSE(m_store.Write(u"Bad", buffer, -1));
    EXPECT_EQ(m_store.GetSize(u"Bad"), -1);
}

TEST_F(MRegDBTest, ClearEmptiesTheStoreKey)
{
    std::vector<unsigned char> value = Pattern(9000, 4);
    // Each value takes three chunks, so Clear has nine registry values to remove.
    for (const char16_t* name : {u"A", u"B", u"C"})
        ASSERT_TRUE(m_store.Write(name, value.data(), 9000));
    EXPECT_TRUE(m_store.Clear());
    EXPECT_TRUE(ValueNames().empty());
    EXPECT_TRUE(m_store.Clear());
}

TEST_F(MRegDBTest, AWriterKilledBetweenChunksLeavesTheOldValue)
{
    // Same total, so that a mix of old and new chunks would read back as a whole value.
    std::vector<unsigned char> oldValue = Pattern(12000, 1);
    ASSERT_TRUE(m_store.Write(u"Rec", oldValue.data(), 12000));
    tovix::registry::CloseDatabase();

    auto writeNew = [](bool dieInside)
    {
        if (dieInside)
            tovix::registry::SetWriteHook(
                [](LPCWSTR name)
                {
                    // 12000 bytes make chunks 0 to 2, so dying at chunk 1 stops the write partway.
                    if (std::u16string_view(name) == u"Rec:1")
                        std::raise(SIGKILL);
                });
        MRegDB store;
        if (!store.Open(kStorePath))
            return 1;
        std::vector<unsigned char> newValue = Pattern(12000, 2);
        if (!store.Write(u"Rec", newValue.data(), 12000))
            return 2;
        std::raise(SIGKILL); // a finished write needs no clean exit
        return 3;
    };
    // A child ended by a signal is reported as 128 plus its number. A failed open or write would
    // give 1 or 2 instead, so this also proves the child reached the kill.
    ASSERT_EQ(tovix::test::RunInChild([&] { return writeNew(true); }), 128 + SIGKILL);
    EXPECT_EQ(ReadAll(u"Rec"), oldValue);

    // The read above used the registry in this process again, so its connection is closed before
    // the next child starts.
    tovix::registry::CloseDatabase();
    ASSERT_EQ(tovix::test::RunInChild([&] { return writeNew(false); }), 128 + SIGKILL);
    EXPECT_EQ(ReadAll(u"Rec"), Pattern(12000, 2));
}

TEST_F(MRegDBTest, AReaderSeesOneWholeValueWhileOtherProcessesWrite)
{
    // Two other processes rewrite one value again and again, each with its own byte; every read made
    // meanwhile gets one whole write: never a mix of both, never "cannot be read".
    struct Row
    {
        const char* what;
        int sizes[2];
        // Read refuses a size that is not the stored one, so with differing sizes a write between
        // the two calls would make it fail. ReadBuffer finds the size and reads the data in one
        // call.
        bool sizeThenRead; // GetSize and Read as two calls (same sizes only); else ReadBuffer
    };
    const Row rows[] = {
        {"same sizes, read chunk by chunk", {80000, 80000}, true},
        {"sizes differ, size then read", {80000, 48000}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<unsigned char> first(static_cast<size_t>(row.sizes[0]), 1);
        // The value exists before the writers start, so an empty result in the loop below can only
        // be a failed read. Its byte is 1; the writers use 2 and 3.
        ASSERT_TRUE(m_store.Write(u"Shared", first.data(), row.sizes[0]));
        tovix::registry::CloseDatabase();
        pid_t writers[2];
        for (int writer = 0; writer < 2; writer++)
        {
            writers[writer] = fork();
            ASSERT_GE(writers[writer], 0);
            if (writers[writer] == 0)
            {
                MRegDB store;
                std::vector<unsigned char> value(static_cast<size_t>(row.sizes[writer]),
                                                 static_cast<unsigned char>(writer + 2));
                while (store.Open(kStorePath) && store.Write(u"Shared", value.data(), row.sizes[writer]))
                {
                }
                // Reached only when an open or a write fails; otherwise the writer runs until it
                // is killed.
                _exit(1);
            }
        }
        int unreadable = 0, mixed = 0;
        for (int read = 0; read < 60; read++)
        {
            const std::vector<unsigned char> bytes =
                row.sizeThenRead ? ReadAll(u"Shared") : ReadBuffered(u"Shared");
            if (bytes.empty())
                unreadable++;
            else if (std::count(bytes.begin(), bytes.end(), bytes[0]) != static_cast<long>(bytes.size()))
                mixed++;
        }
        for (pid_t writer : writers)
        {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
        EXPECT_EQ(unreadable, 0);
        EXPECT_EQ(mixed, 0);
    }
}

TEST_F(MRegDBTest, AValueRewrittenDuringAReadIsReadAsItWas)
{
    // Another process rewrites the value once, right after the reader has read one of its chunks: the read
    // gets the value as it stood when it began, whole.
    struct Row
    {
        const char* what;
        const char16_t* readChunk; // the chunk after whose read the other process writes
        int newSize;
        bool sizeThenRead; // GetSize and Read as two calls; else ReadBuffer
    };
    // The old value has chunks 0 to 2. In the first row chunk 2 is still unread when the other
    // process writes the same size, so a mix would pass as a whole value. In the second the value
    // shrinks to two chunks once chunk 0 has been read, so the old chunk 2 is no longer in the
    // store.
    const Row rows[] = {
        {"between two chunks", u"Shared:1", 12000, true},
        {"between the size and the chunks", u"Shared:0", 8000, false},
    };
    // Static, so that the hook, a lambda without captures, can reach them.
    static WriterProcess* writer = nullptr;
    static const char16_t* writeAfter = nullptr;
    tovix::registry::SetReadHook(
        [](LPCWSTR name)
        {
            if (writeAfter && std::u16string_view(name) == writeAfter)
            {
                // Cleared first, so the write happens once, though later reads call the hook
                // again.
                writeAfter = nullptr;
                // This waits inside the reader's own call until the other process is done, so it
                // also shows that a read under way does not hold up a writer.
                EXPECT_TRUE(writer->WriteNext());
            }
        });
    std::vector<unsigned char> oldValue(12000, 1);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(m_store.Write(u"Shared", oldValue.data(), 12000));
        // Created after the old value is stored, since its constructor closes the registry
        // connection and forks.
        WriterProcess other({std::vector<unsigned char>(static_cast<size_t>(row.newSize), 2)});
        writer = &other;
        writeAfter = row.readChunk;
        const std::vector<unsigned char> read =
            row.sizeThenRead ? ReadAll(u"Shared") : ReadBuffered(u"Shared");
        EXPECT_EQ(writeAfter, nullptr); // the other process did write
        EXPECT_EQ(read, oldValue);
        // A read begun after the write gets the new value, so the old one was kept only for the
        // read already under way.
        EXPECT_EQ(ReadAll(u"Shared"), std::vector<unsigned char>(static_cast<size_t>(row.newSize), 2));
    }
    // The hook is not tied to the fixture, so it is removed before other tests read.
    tovix::registry::SetReadHook(nullptr);
}

} // namespace
