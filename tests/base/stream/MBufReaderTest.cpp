/*
 * Checks how the in-memory byte sources behave at their limits: the end of the data, skips out of
 * range, and buffers that grow or are replaced between reads. Three readers are compared through
 * the shared IStreamReader interface, then tested one by one, with MBinData as the growing store
 * behind one of them. A read continues where the last one stopped, so the order of calls within a
 * test matters.
 */
#include "base/stream/MBufReader.h"

#include "base/stream/MBinData.h"
#include "base/stream/MBufInputStream.h"
#include "base/stream/MRsBuf.h"
#include "base/stream/MbufStreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

const unsigned char* Bytes(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

TEST(MBufReaderTest, EachReaderAnswersItsOwnEndValue)
{
    MBufReader bufReader(4);
    // No SetSize call follows: the size given to the constructor already counts as filled, so all
    // 4 bytes can be read.
    std::memcpy(bufReader.GetData(), "abcd", 4);
    MBinData data;
    data.SetData(Bytes("abcd"), 4);
    MbufStreamReader streamReader(data);
    MBufInputStream inputStream;
    inputStream.SetData(Bytes("abcd"), 4);

    const struct
    {
        const char* name;
        IStreamReader& reader;
        // What Read answers once no bytes are left. It differs by class, so a loop that waits for
        // 0 would not end on a reader that answers -1.
        int atEnd;
    } cases[] = {{"MBufReader", bufReader, 0},
                 {"MbufStreamReader", streamReader, -1},
                 {"MBufInputStream", inputStream, 0}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        unsigned char buffer[8] = {};
        EXPECT_EQ(row.reader.Read(buffer, 3), 3);
        EXPECT_EQ(row.reader.Read(buffer, 8), 1);
        EXPECT_EQ(buffer[0], 'd');
        EXPECT_EQ(row.reader.Read(buffer, 8), row.atEnd);
        EXPECT_EQ(row.reader.Read(buffer, 8), row.atEnd);
    }
}

TEST(MBufReaderTest, SkipClampsToTheBlock)
{
    MBufReader reader(20);
    for (int i = 0; i < 20; ++i)
        reader.GetData()[i] = static_cast<unsigned char>(i);
    unsigned char byte = 0;
    EXPECT_TRUE(reader.Skip(3));
    // From position 3, going back 5 would land at -2; the position stops at 0 instead and Skip
    // still reports true.
    EXPECT_TRUE(reader.Skip(-5));
    ASSERT_EQ(reader.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(reader.Skip(1000));
    EXPECT_EQ(reader.Read(&byte, 1), 0);
    EXPECT_TRUE(reader.Skip(0x7FFFFFFF)); // no overflow past the end
    EXPECT_EQ(reader.Read(&byte, 1), 0);
}

TEST(MBufReaderTest, SizeIsTheCountFilledIn)
{
    MBufReader reader(100);
    std::memcpy(reader.GetData(), "xyz", 3);
    reader.SetSize(3);
    EXPECT_EQ(reader.Size(), 3);
    unsigned char buffer[100];
    EXPECT_EQ(reader.Read(buffer, 100), 3);
    reader.SetSize(500); // never beyond the block
    EXPECT_EQ(reader.Size(), 100);

    MBufReader empty(-1);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Read(buffer, 10), 0);
}

TEST(MBufReaderTest, StreamReaderFollowsItsBufferAsItGrows)
{
    MBinData data;
    // The reader refers to this buffer instead of copying it, so bytes appended later become
    // readable and an earlier -1 is not final.
    MbufStreamReader reader(data);
    unsigned char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), -1);
    data.Append(Bytes("ab"), 2);
    EXPECT_EQ(reader.Read(buffer, 8), 2);
    data.Append(Bytes("c"), 1);
    EXPECT_EQ(reader.Read(buffer, 8), 1);
    EXPECT_EQ(buffer[0], 'c');
}

TEST(MBufReaderTest, InputStreamRewindsWhenItsBytesChange)
{
    MBufInputStream stream;
    stream.SetData(Bytes("hello"), 5);
    unsigned char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 5), 5);
    // Resizing puts the read position back to 0, so the next read returns all 7 bytes and not just
    // the 2 new ones.
    stream.Resize(7);
    EXPECT_EQ(stream.Read(buffer, 8), 7);
    EXPECT_EQ(buffer[6], 0); // new bytes are 0
    stream.Clear();
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    stream.SetData(Bytes("xy"), 2);

    const MRsBuf view = stream.GetDataView();
    EXPECT_EQ(view.m_length, 2);
    EXPECT_EQ(view.m_transparentColor, -1);
    const auto copy = view.CopyData();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy.get(), "xy", 2), 0);
    EXPECT_EQ(MRsBuf().CopyData(), nullptr);

    MBinData target;
    EXPECT_TRUE(stream.CopyTo(target));
    EXPECT_EQ(target.GetSize(), 2);
    // CopyTo has not moved the read position: both bytes are still there to read.
    EXPECT_EQ(stream.Read(buffer, 8), 2);
}

TEST(MBufReaderTest, BinDataRefusesBadLengthsAndCopiesItsOwnBytes)
{
    MBinData data;
    EXPECT_EQ(data.GetBuffer(), nullptr);
    EXPECT_FALSE(data.SetData(Bytes("x"), -1));
    EXPECT_FALSE(data.Resize(-1));
    EXPECT_FALSE(data.Append(Bytes("x"), -1));
    EXPECT_TRUE(data.SetData(Bytes("abcdefgh"), 8));
    // Appending a run of its own bytes: the vector may move while it grows.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(data.Append(data.GetBuffer(), data.GetSize()));
    // Six doublings of 8 bytes give 8 * 2^6 = 512, so the last copy starts at 8 * 63 = 504.
    EXPECT_EQ(data.GetSize(), 8 * 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetBuffer()) + 8 * 63, 8), "abcdefgh");
    // The source lies inside the buffer being replaced, so it must survive until its bytes are
    // copied.
    EXPECT_TRUE(data.SetData(data.GetBuffer() + 2, 3));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetBuffer()), 3), "cde");
}

} // namespace
