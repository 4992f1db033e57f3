/*
 * Checks the reading side of a record made of fields, where a field is a 4-byte length, low byte
 * first, followed by that many payload bytes. Records come from MBytesWriter for the round trips
 * and from hand-built bytes for the damaged cases. A read either consumes a whole field and moves
 * the position past it, or returns false and leaves the position alone. Later reads therefore
 * depend on earlier ones having gone through in the order of writing.
 */
#include "base/stream/MBytesReader.h"

#include "base/stream/MBytesWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zentlib::MBytesReader;
using zentlib::MBytesWriter;

// Callers may pass a temporary vector, which is gone before the first read, so this relies on the
// reader keeping its own copy of the bytes.
MBytesReader ReaderOf(const std::vector<unsigned char>& bytes)
{
    return MBytesReader(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(MBytesReader, ReadsBackWhatTheWriterWrote)
{
    MBytesWriter writer;
    writer.WriteInt(-7);
    writer.WriteInt64(-1234567890123LL);
    writer.WriteByte(200);
    writer.WriteString(u"Погода 天气");
    writer.WriteStringA(std::string("a\0b", 3));
    MBytesWriter::WriteStringList({u"one", u"", u"three"}, writer);

    MBytesReader reader(writer.GetBuffer(), writer.GetSize());
    int number = 0;
    long long big = 0;
    unsigned char byte = 0;
    CString text;
    std::string bytes;
    std::vector<CString> list;
    EXPECT_TRUE(reader.ReadInt(number));
    EXPECT_TRUE(reader.ReadInt64(big));
    EXPECT_TRUE(reader.ReadByte(byte));
    EXPECT_TRUE(reader.ReadString(text));
    EXPECT_TRUE(reader.ReadStringA(bytes));
    // The list has no count in the record: reading goes on to the end of the data. It must
    // therefore be the last thing written, and an empty string inside it is an ordinary entry, not
    // a terminator.
    MBytesReader::ReadStringList(list, reader);
    EXPECT_EQ(-7, number);
    EXPECT_EQ(-1234567890123LL, big);
    EXPECT_EQ(200, byte);
    EXPECT_EQ(CString(u"Погода 天气"), text);
    EXPECT_EQ(std::string("a\0b", 3), bytes);
    EXPECT_EQ((std::vector<CString>{u"one", u"", u"three"}), list);
    EXPECT_EQ(reader.GetSize(), reader.GetPosition());
}

TEST(MBytesReader, ValueOfTheWrongLengthGivesZeroAndMovesOn)
{
    // A 3-byte field, then an int 9; an odd-length string drops its last byte.
    MBytesReader reader = ReaderOf({3, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 9, 0, 0, 0, 3, 0, 0, 0, 'h', 0, 'i'});
    int value = -1;
    // The field is 3 bytes long, not 4, yet the call succeeds with value 0. The position becomes 4
    // + 3 = 7, so the int after it is still read correctly.
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(7, reader.GetPosition());
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(9, value);
    CString text;
    EXPECT_TRUE(reader.ReadString(text));
    EXPECT_EQ(CString(u"h"), text);
}

TEST(MBytesReader, TruncatedOrHostileRecordsEndAtTheLastGoodField)
{
    struct Row
    {
        const char* what;
        std::vector<unsigned char> tail; // follows one good int field
    };
    // In the last row the length is 0x7FFFFFFC. Added to position 12, just after the length, it
    // passes the largest 32-bit int, so an end check made by adding the two would overflow.
    const Row rows[] = {
        {"half a length", {4, 0}},
        {"payload cut short", {4, 0, 0, 0, 1, 2}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}},
        {"length past the end", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"length near the 32-bit limit", {0xFC, 0xFF, 0xFF, 0x7F}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<unsigned char> bytes = {4, 0, 0, 0, 5, 0, 0, 0};
        bytes.insert(bytes.end(), row.tail.begin(), row.tail.end());
        MBytesReader reader = ReaderOf(bytes);
        int value = 0;
        ASSERT_TRUE(reader.ReadInt(value));
        EXPECT_EQ(5, value);
        // Every kind of read now reports the end and keeps the position.
        const unsigned char* payload = reinterpret_cast<const unsigned char*>(1);
        // The outputs start with stale values so that the checks can tell a reset from an
        // untouched variable: ReadField clears its pointer and length, while the string reads
        // leave their text as it was.
        int length = -1;
        CString text = u"kept";
        std::string narrow = "kept";
        long long big = 3;
        unsigned char byte = 3;
        std::vector<CString> list = {u"old"};
        EXPECT_FALSE(reader.ReadField(payload, length));
        EXPECT_EQ(nullptr, payload);
        EXPECT_EQ(0, length);
        EXPECT_FALSE(reader.ReadInt(value));
        EXPECT_FALSE(reader.ReadInt64(big));
        EXPECT_FALSE(reader.ReadByte(byte));
        EXPECT_FALSE(reader.ReadString(text));
        EXPECT_FALSE(reader.ReadStringA(narrow));
        // There is no result to test here; a damaged record shows up as a list emptied of its old
        // entry.
        MBytesReader::ReadStringList(list, reader);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(CString(u"kept"), text);
        EXPECT_EQ("kept", narrow);
        EXPECT_EQ(8, reader.GetPosition());
    }
}

TEST(MBytesReader, ReadBufferCopiesNoMoreThanEitherSide)
{
    struct Row
    {
        int fieldLength;
        int bufferSize;
        // The smaller of the two lengths; bytes of the target beyond it keep their value.
        int copied;
    };
    const Row rows[] = {{16, 16, 16}, {4, 16, 4}, {16, 4, 4}, {0, 4, 0}};
    for (const Row& row : rows)
    {
        // Packs both lengths into one number for the failure message: 16 and 4 show as 1604.
        SCOPED_TRACE(row.fieldLength * 100 + row.bufferSize);
        std::vector<unsigned char> field(static_cast<size_t>(row.fieldLength), 0xAA);
        MBytesWriter writer;
        writer.AppendField(field.data(), row.fieldLength);
        MBytesReader reader(writer.GetBuffer(), writer.GetSize());

        const std::vector<unsigned char> zeros(static_cast<size_t>(row.bufferSize), 0);
        MBytesReader buffer(zeros.data(), row.bufferSize); // any Ibuf with its own bytes
        EXPECT_TRUE(reader.ReadBuffer(buffer));
        for (int i = 0; i < row.bufferSize; i++)
            EXPECT_EQ(i < row.copied ? 0xAA : 0, buffer.GetBuffer()[i]) << i;
        // The whole field is consumed even when only part of it fitted: with 16 bytes into 4, the
        // other 12 are skipped and cannot be read afterwards.
        EXPECT_EQ(writer.GetSize(), reader.GetPosition());
    }
}

TEST(MBytesReader, SetDataCopiesAndRestarts)
{
    MBytesReader reader;
    EXPECT_EQ(nullptr, reader.GetBuffer());
    std::vector<unsigned char> bytes = {1, 0, 0, 0, 42};
    EXPECT_TRUE(reader.SetData(bytes.data(), 5));
    bytes[4] = 0; // the reader holds its own copy
    unsigned char value = 0;
    EXPECT_TRUE(reader.ReadByte(value));
    EXPECT_EQ(42, value);
    // The source is the reader's own storage, so the bytes must be copied before that storage is
    // released or overwritten.
    EXPECT_TRUE(reader.SetData(reader.GetBuffer(), reader.GetSize())); // from its own bytes
    EXPECT_EQ(0, reader.GetPosition());
    EXPECT_TRUE(reader.ReadByte(value));
    EXPECT_EQ(42, value);
    const std::vector<unsigned char> again = {1, 0, 0, 0, 7};
    EXPECT_TRUE(reader.SetData(again.data(), 5));
    EXPECT_EQ(0, reader.GetPosition());
    EXPECT_TRUE(reader.ReadByte(value));
    EXPECT_EQ(7, value);
    // A refused length also drops the old data: the size goes from 5 to 0.
    EXPECT_FALSE(reader.SetData(again.data(), -1));
    EXPECT_EQ(0, reader.GetSize());
}

} // namespace
