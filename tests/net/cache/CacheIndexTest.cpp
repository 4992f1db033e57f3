/*
 * Tests the byte format of the cache index by reading it, writing it back and feeding it damaged
 * input. Read and Write wrap ReadCacheIndex and WriteCacheIndex over strings, while Field,
 * IntField and Record build index bytes by hand, so the damage tests do not depend on the writer.
 * A golden file fixes the exact bytes, and the row tables count the entries that survive a cut, a
 * wrong marker or a bad file name.
 */
#include "net/cache/CacheIndex.h"

#include "base/stream/MBytesWriter.h"
#include "tests/net/cache/CacheTest.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// The ending backslash is needed: a file name is appended straight after it.
constexpr WCHAR kFolder[] = u"\\Program Files\\TOVIX\\Cache\\";

std::vector<std::unique_ptr<MCacheInfo>> Read(const std::string& bytes)
{
    std::vector<std::unique_ptr<MCacheInfo>> entries;
    ReadCacheIndex(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                   kFolder, entries);
    return entries;
}

std::string Write(const std::vector<std::unique_ptr<MCacheInfo>>& entries)
{
    zentlib::MBytesWriter writer;
    EXPECT_TRUE(WriteCacheIndex(entries, writer));
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()),
                       static_cast<size_t>(writer.GetSize()));
}

std::string DumpAll(const std::vector<std::unique_ptr<MCacheInfo>>& entries)
{
    std::string lines;
    for (const std::unique_ptr<MCacheInfo>& entry : entries)
        lines += Dump(*entry) + "\n";
    return lines;
}

// A field record field: a 4-byte little-endian length and the bytes.
std::string Field(const std::string& bytes)
{
    const auto length = static_cast<std::uint32_t>(bytes.size());
    std::string field(4, '\0');
    for (int i = 0; i < 4; ++i)
        field[static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return field + bytes;
}

std::string IntField(std::int32_t value)
{
    // The value is copied in the machine's byte order. On a little-endian machine 123 becomes 04
    // 00 00 00 7B 00 00 00, length first.
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return Field(bytes);
}

// One record of the key 1 and the file name; every other field empty or 0.
std::string Record(const std::string& name, std::int32_t marker = 123)
{
    // The fields must stand in this order: marker, 8-byte key, three numbers, file name and two
    // more texts.
    std::string key(8, '\0');
    key[0] = 1;
    return IntField(marker) + Field(key) + IntField(0) + IntField(0) + IntField(3) + Field(name) + Field("") +
           Field("");
}

// golden/index.bin was made apart from the program (three records, UTF-8 texts, a negative expiry).
TEST(CacheIndex, RecordsReadAndWriteBackByteForByte)
{
    const std::string golden = ReadFileBytes(GoldenPath("index.bin"));
    ASSERT_FALSE(golden.empty());
    const auto entries = Read(golden);
    EXPECT_TRUE(MatchesGoldenText(DumpAll(entries), "index.txt"));
    EXPECT_TRUE(MatchesGoldenBytes(Write(entries), "index.bin"));

    entries[1]->SetDiscard(); // marked entries are left out
    const auto kept = Read(Write(entries));
    ASSERT_EQ(kept.size(), 2u);
    // The entry after the marked one moves up, so the order of the rest is kept.
    EXPECT_EQ(kept[1]->GetKey(), entries[2]->GetKey());
}

TEST(CacheIndex, ReadingStopsAtABadMarkerAndDropsARecordCutShort)
{
    const std::string first = Record("0100000000000000"
                                     "1");
    const std::string second = Record("0100000000000000"
                                      "2");
    struct Row
    {
        const char* what;
        std::string bytes;
        size_t entries;
    };
    // A cut drops the record it falls in, while a bad marker ends the reading, so the whole record
    // after it is lost too. The cut at 30 falls in the fourth field, after 8 marker bytes, 12 key
    // bytes and 8 for the next number. The string with zero bytes needs its explicit length, or it
    // would end at the first zero.
    const Row rows[] = {
        {"two records", first + second, 2},
        {"the second cut short", first + second.substr(0, second.size() - 1), 1},
        {"the second's marker cut short", first + second.substr(0, 6), 1},
        {"the first cut short", first.substr(0, 30), 0},
        {"a marker not 123",
         first +
             Record("0100000000000000"
                    "2",
                    124) +
             second,
         1},
        {"a marker field of 8 bytes", first + Field(std::string("\x7B\0\0\0\0\0\0\0", 8)) + second, 1},
        {"nothing", "", 0},
        {"a length past the end", std::string("\xFF\xFF\xFF\x7F", 4), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Read(row.bytes).size(), row.entries);
    }
}

TEST(CacheIndex, OnlyFileNamesTheCacheGivesAreKept)
{
    struct Row
    {
        const char* name;
        bool kept;
    };
    // The kept names have 16 upper-case hex digits and one or two digits after them. The last row
    // has a fitting length, 17, and is refused for its backslash.
    const Row rows[] = {
        {"84BC0DCE000000001", true},
        {"84BC0DCE0000000099", true},
        {"84BC0DCE000000000", true},
        {"84BC0DCE00000000100", false},
        {"84BC0DCE00000000", false},
        {"84bc0dce000000001", false},
        {"..\\..\\Windows\\x1", false},
        {"../../../registry.db", false},
        {"index", false},
        {"", false},
        {"84BC0DCE0000000\\1", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The record with a name it cannot keep is passed over; the one after it is read.
        const auto entries = Read(Record(row.name) + Record("0100000000000000"
                                                            "7"));
        // Both records have the key 1, so 2 entries also show that the reader keeps duplicates.
        ASSERT_EQ(entries.size(), row.kept ? 2u : 1u);
        if (row.kept)
        {
            EXPECT_EQ(entries[0]->GetFilePath(), CString(kFolder) + Utf8ToString(row.name));
        }
    }
}

} // namespace
} // namespace tovix::test
