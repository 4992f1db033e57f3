/*
 * Checks the field readers that are built on a plain byte stream: counted texts, big-endian
 * numbers, blobs, lines, name and value pairs, and reading to the end. Inputs are byte strings
 * written out by hand, and each reader must take exactly its own field, since the next one starts
 * where it stopped. Much of the work goes into input that is cut short or malformed: what the call
 * answers, what the target holds afterwards, and how far the stream has moved. Literals with zero
 * bytes carry an explicit length, as they would otherwise end at the first zero.
 */
#include "base/stream/IStreamReader.h"

#include "base/stream/MBinData.h"
#include "base/stream/MbufStreamReader.h"
#include "base/stream/NameValue.h"

#include "tests/support/StreamReaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using tovix::test::ReaderOver;
using tovix::test::TrickleReader;

// One input, its two length bytes included, with the expected answer and text; "unchanged" stands
// for a target that must be left alone.
struct UtfCase
{
    std::string bytes;
    bool ok;
    std::u16string text;
};

TEST(IStreamReaderTest, ReadUtfDecodesModifiedUtf8AndStopsAtBadSequences)
{
    // Missing bytes and bad bytes are treated differently. If the stream ends before the announced
    // length, the read fails and the target keeps its text. If the bytes are there but malformed,
    // the read succeeds with the text up to the bad sequence: 00 03 41 F0 42 gives "A". A text of
    // one single space comes out empty, while two spaces stay. A zero character may be written as
    // 00 or as C0 80.
    const std::vector<UtfCase> cases = {
        {std::string("\x00\x00", 2), true, u""},
        {std::string("\x00\x01 ", 3), true, u""},
        {std::string("\x00\x02  ", 4), true, u"  "},
        {std::string("\x00\x03"
                     "A\xF0"
                     "B",
                     5),
         true, u"A"},
        {std::string("\x00\x05"
                     "AB",
                     4),
         false, u"unchanged"},
        {std::string("\x00\x01", 2), false, u"unchanged"},
        {std::string("\x00", 1), false, u"unchanged"},
        {std::string("\x00\x03"
                     "a\x00"
                     "b",
                     5),
         true, std::u16string(u"a\0b", 3)},
        {std::string("\x00\x02\xC0\x80", 4), true, std::u16string(1, u'\0')},
        {std::string("\x00\x07"
                     "\xD0\x9F"
                     "\xE4\xB8\xAD"
                     "z!",
                     9),
         true, u"П中z!"},
        {std::string("\x00\x02"
                     "\xD0"
                     "A",
                     4),
         true, u""}, // continuation of the wrong form
        {std::string("\x00\x03"
                     "x\xE4\xB8",
                     5),
         true, u"x"}, // sequence runs past the length
        {std::string("\x00\x02"
                     "y\x80",
                     4),
         true, u"y"}, // stray continuation byte
    };
    for (const UtfCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        auto reader = ReaderOver(row.bytes);
        CString text(u"unchanged");
        EXPECT_EQ(reader->ReadUTF(text), row.ok);
        EXPECT_EQ(text.Str(), row.text);
    }
}

TEST(IStreamReaderTest, ReadUtfOfLongTextsAndOneByteReads)
{
    // The length 3000 is 0x0BB8, the two bytes put before the text below.
    const std::string longText(3000, 'q');
    std::string bytes = std::string("\x00\x03"
                                    "abc",
                                    5) +
                        "\x0B\xB8" + longText +
                        std::string("\x00\x02"
                                    "de",
                                    4);
    auto source = ReaderOver(bytes);
    // The three texts are read in a row through this wrapper, so a read that stopped early would
    // leave the next one starting inside a text.
    TrickleReader reader(*source);
    CString text;
    ASSERT_TRUE(reader.ReadUTF(text));
    EXPECT_EQ(text.Str(), u"abc");
    ASSERT_TRUE(reader.ReadUTF(text));
    EXPECT_EQ(text.GetLength(), 3000);
    ASSERT_TRUE(reader.ReadUTF(text));
    EXPECT_EQ(text.Str(), u"de");
    // All three texts are used up, so not even a length is left to read.
    EXPECT_FALSE(reader.ReadUTF(text));
}

TEST(IStreamReaderTest, NumbersAreBigEndianAndNeedAllTheirBytes)
{
    // Two bytes, then four, then one are read, which leaves AB CD.
    auto reader = ReaderOver("\x12\x34\xFE\xDC\xBA\x98\x7F\xAB\xCD");
    WORD shortValue = 0;
    int intValue = 0;
    BYTE byteValue = 0;
    ASSERT_TRUE(reader->ReadShort(shortValue));
    EXPECT_EQ(shortValue, 0x1234);
    ASSERT_TRUE(reader->ReadInt(intValue));
    EXPECT_EQ(intValue, static_cast<int>(0xFEDCBA98));
    ASSERT_TRUE(reader->ReadByte(byteValue));
    EXPECT_EQ(byteValue, 0x7F);
    // Only two bytes remain, and the failed read uses them up: the single byte asked for next is
    // not there either.
    EXPECT_FALSE(reader->ReadInt(intValue));
    EXPECT_FALSE(reader->ReadByte(byteValue));
}

TEST(IStreamReaderTest, ReadBlobChecksItsLengthBeforeAllocating)
{
    // The size is what the target holds after the call; 5 means that it still has the "start" it
    // was given.
    struct BlobCase
    {
        std::string head;
        int available;
        bool ok;
        int size;
    };
    // The largest length allowed is 0x100000, and one more is refused. Lengths with the top bit
    // set are refused too. A length of 0 succeeds without touching the target. When 16 bytes are
    // announced and 15 are there, the read fails but the target has already been resized to 16, so
    // its content must not be used after a failure.
    const std::vector<BlobCase> cases = {
        {std::string("\x00\x00\x00\x00", 4), 0, true, 5}, // unchanged target
        {std::string("\x00\x10\x00\x00", 4), 0x100000, true, 0x100000},
        {std::string("\x00\x10\x00\x01", 4), 0x100001, false, 5},
        {std::string("\x80\x00\x00\x00", 4), 16, false, 5},
        {std::string("\xFF\xFF\xFF\xFF", 4), 16, false, 5},
        {std::string("\x00\x00\x00\x10", 4), 15, false, 16}, // short data
        {std::string("\x00\x00", 2), 0, false, 5},
    };
    for (const BlobCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.head));
        auto reader = ReaderOver(row.head + std::string(row.available, 'b'));
        MBinData target;
        target.SetData(reinterpret_cast<const unsigned char*>("start"), 5);
        EXPECT_EQ(reader->ReadBlob(target), row.ok);
        EXPECT_EQ(target.GetSize(), row.size);
        if (row.size == 0x100000)
        {
            // The last byte shows that the blob was filled to its end.
            EXPECT_EQ(target.GetBuffer()[0x100000 - 1], 'b');
        }
        if (!row.ok && row.available > 0x100000)
        {
            // refused before reading: the payload is still there
            BYTE next = 0;
            ASSERT_TRUE(reader->ReadByte(next));
            EXPECT_EQ(next, 'b');
        }
    }
}

TEST(IStreamReaderTest, ReadLineTakesBytesAsCharactersAndDropsCr)
{
    // The byte E9 becomes the character with that same number, without any UTF-8 decoding. The
    // last line has no line end and is still returned; only the call after it fails.
    auto reader = ReaderOver("HTTP/1.1 200 OK\r\n\xE9\n\r\nlast");
    CString line;
    ASSERT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line.Str(), u"HTTP/1.1 200 OK");
    ASSERT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line.Str(), u"\u00E9");
    ASSERT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line.Str(), u"");
    ASSERT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line.Str(), u"last");
    EXPECT_FALSE(reader->ReadLine(line));
}

TEST(IStreamReaderTest, ReadLineACutsTheTerminatorsCharacters)
{
    struct LineCase
    {
        std::string input;
        std::string terminator;
        std::vector<std::string> lines;
    };
    // As many characters as the terminator has are cut from the end of a line, so with "\n" alone
    // the CR stays. A last line without a terminator is returned whole, as the "B" of the second
    // row shows.
    const std::vector<LineCase> cases = {
        {"A\r\nB\r\n", "\n", {"A\r", "B\r"}},
        {"A\r\nB", "\r\n", {"A", "B"}},
        {"\nX\n", "\n", {"\nX"}}, // the terminator alone runs on into the next line
        {"ab\r\n\r\ncd", "\r\n", {"ab", "\r\ncd"}},
        {"", "\n", {}},
    };
    for (const LineCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.input));
        auto reader = ReaderOver(row.input);
        std::vector<std::string> lines;
        std::string line;
        while (reader->ReadLineA(line, row.terminator))
            lines.push_back(line);
        EXPECT_EQ(lines, row.lines);
    }
}

TEST(IStreamReaderTest, EveryFieldReaderFailsCleanlyOnEveryCutOfARecord)
{
    // The fields take 7, 7, 2 and 4 bytes, 20 together, and the line adds 6. The loop's last cut
    // is at 23 and leaves "lin".
    const std::string record =
        std::string("\x00\x05hello\x00\x00\x00\x03xyz\x12\x34\x00\x00\x00\x07", 20) + "line\r\n";
    // The last line may end without its CR LF, so the cuts end before its last character.
    for (size_t cut = 0; cut + 2 < record.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        // An exactly sized block, so that a read past the data is caught by the sanitizer.
        auto reader = ReaderOver(record.substr(0, cut));
        CString text;
        MBinData blob;
        WORD shortValue = 0;
        int intValue = 0;
        CString line;
        // The chain stops at the first reader that fails. The text comparison is needed because
        // ReadLine accepts a shortened last line, so a cut inside "line" fails by its content
        // alone.
        const bool all = reader->ReadUTF(text) && reader->ReadBlob(blob) && reader->ReadShort(shortValue) &&
                         reader->ReadInt(intValue) && reader->ReadLine(line) && line.Str() == u"line";
        EXPECT_FALSE(all);
    }
    auto reader = ReaderOver(record);
    CString text;
    MBinData blob;
    WORD shortValue = 0;
    int intValue = 0;
    CString line;
    EXPECT_TRUE(reader->ReadUTF(text) && reader->ReadBlob(blob) && reader->ReadShort(shortValue) &&
                reader->ReadInt(intValue) && reader->ReadLine(line));
    EXPECT_EQ(text.Str(), u"hello");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetBuffer()), blob.GetSize()), "xyz");
    EXPECT_EQ(intValue, 7);
    EXPECT_EQ(line.Str(), u"line");
}

TEST(IStreamReaderTest, ReadNameValuePairsUntilAReadFails)
{
    // Two whole pairs, "a" with "1" and "a" with an empty text, then a name "b" whose value is
    // missing.
    auto reader = ReaderOver(std::string("\x00\x01"
                                         "a\x00\x01"
                                         "1\x00\x01"
                                         "a\x00\x00\x00\x01"
                                         "b",
                                         14));
    NameValueList list;
    // Running out of data is the normal end of the list, so the answer is true even though the
    // last pair was cut.
    EXPECT_TRUE(ReadNameValuePairs(*reader, list));
    ASSERT_EQ(list.GetCount(), 2); // the same name twice, no look-up; the pair cut short is left out
    EXPECT_EQ(list.NameAt(1).Str(), u"a");
    EXPECT_EQ(list.ValueAt(0).Str(), u"1");
    EXPECT_EQ(list.ValueAt(1).Str(), u"");
}

TEST(IStreamReaderTest, ReadStreamToEndStopsAtEitherEndAnswer)
{
    const std::string bytes(5000, 'z');
    MBinData data;
    data.SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    MbufStreamReader minusOneAtEnd(data);
    auto zeroAtEnd = ReaderOver(bytes);
    // One reader is there for each end answer, -1 and 0; taking -1 for a length would spoil the
    // count.
    for (IStreamReader* reader :
         {static_cast<IStreamReader*>(&minusOneAtEnd), static_cast<IStreamReader*>(zeroAtEnd.get())})
    {
        int count = -1;
        auto all = ReadStreamToEnd(*reader, count);
        ASSERT_EQ(count, 5000);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.get()), count), bytes);
        // A second call on a used-up stream gives no buffer and sets the count back to 0.
        all = ReadStreamToEnd(*reader, count);
        EXPECT_EQ(all, nullptr);
        EXPECT_EQ(count, 0);
    }
}

} // namespace
