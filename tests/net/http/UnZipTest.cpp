/*
 * Runs UnZip over gzip data and compares what it reads out with the bytes that went in. Input
 * comes from zlib through Deflate(), or from BitWriter and DynamicHeader(), which set single bits
 * to build blocks and faults to order; Member() puts the gzip header and trailer around raw
 * DEFLATE data. Inflate() then sets the limit, reads until -1 and hands back the bytes with the
 * final state. Tests on good streams expect complete output, those on damaged or cut ones expect
 * the bytes before the fault, then -1 and no completion.
 */
#include "net/http/UnZip.h"

#include "tests/support/InflateCorpus.h"
#include "tests/support/StreamReaders.h"
#include "tests/support/ZlibReference.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using tovix::test::BinaryWithCopies;
using tovix::test::MarkupWordsText;
using tovix::test::ReaderOver;
using tovix::test::TrickleReader;

// zlib as the reference: windowBits 31 writes a gzip member, -15 raw DEFLATE.
std::string Deflate(const std::string& data, int level, int windowBits, int strategy = Z_DEFAULT_STRATEGY)
{
    std::string out;
    EXPECT_EQ(tovix::test::ZlibDeflate(data, out, level, windowBits, strategy), Z_STREAM_END);
    return out;
}

// Low byte first, as the gzip trailer stores its numbers: 0x12345678 becomes 78 56 34 12. Where
// uLong has 64 bits the upper half is dropped, which matches ISIZE being the length modulo 2^32.
std::string Le32(uLong value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

// A gzip member around raw DEFLATE bytes: a plain header unless one is given, then CRC-32 and ISIZE.
std::string Member(const std::string& deflated, const std::string& original,
                   const std::string& header = std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10))
{
    // The checksum covers the uncompressed bytes, so a caller with a hand-made stream must pass
    // the exact text it should inflate to.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(original.data()), static_cast<uInt>(original.size()));
    return header + deflated + Le32(crc) + Le32(original.size());
}

struct Result
{
    std::string bytes;
    // Stays false when the loop in Inflate() stops on a count outside 1 to readSize, so a test can
    // tell that from a proper end.
    bool endedWithMinusOne = false;
    bool complete = false;
};

// Reads until -1; every other answer must be 1 to the length asked.
Result Inflate(const std::string& gzip, int readSize, bool trickle = false, int limit = -1)
{
    auto source = ReaderOver(gzip);
    TrickleReader trickled(*source);
    UnZip inflater(trickle ? static_cast<IStreamReader&>(trickled) : *source);
    // A negative limit stands for the whole input; 0 is a real limit, and the cut-stream test
    // passes it.
    inflater.SetLimit(limit < 0 ? static_cast<int>(gzip.size()) : limit);
    Result result;
    // Reads go to offset 3, so the buffer needs three bytes more than a read may return; the
    // output is then picked up from the same offset.
    std::vector<unsigned char> buffer(readSize + 3);
    for (;;)
    {
        const int count = inflater.Read(buffer.data(), 3, readSize);
        if (count == -1)
        {
            result.endedWithMinusOne = true;
            break;
        }
        EXPECT_GE(count, 1);
        EXPECT_LE(count, readSize);
        // The expectations above do not stop the function. Without this break a count of 0 would
        // loop forever and a wrong one would append bytes outside the buffer.
        if (count < 1 || count > readSize)
            break;
        result.bytes.append(reinterpret_cast<const char*>(buffer.data()) + 3, count);
    }
    EXPECT_EQ(inflater.Read(buffer.data(), 0, readSize), -1); // and for good
    result.complete = inflater.IsComplete();
    EXPECT_LE(inflater.GetTaken(), limit < 0 ? static_cast<int>(gzip.size()) : limit);
    return result;
}

TEST(UnZipTest, InflatesWhatZlibDeflatesAtEveryLevelAndStrategy)
{
    const std::string text = MarkupWordsText(400000);
    const std::string binary = BinaryWithCopies(300000);
    struct Case
    {
        const std::string* data;
        int level;
        int strategy;
        int readSize;
        bool trickle;
    };
    std::vector<Case> cases;
    // Level 0 makes zlib write stored blocks, the higher levels coded ones. The text is asked for
    // in reads larger than itself, the binary in 4093 bytes at odd levels and 65536 at even ones,
    // with level 6 also going through the TrickleReader.
    for (int level = 0; level <= 9; ++level)
    {
        cases.push_back({&text, level, Z_DEFAULT_STRATEGY, 1 << 20, false});
        cases.push_back({&binary, level, Z_DEFAULT_STRATEGY, level % 2 ? 4093 : 65536, level == 6});
    }
    // One-byte reads make the inflater stop and resume after each output byte, also in the middle
    // of a copy.
    cases.push_back({&text, 6, Z_DEFAULT_STRATEGY, 1, false});
    cases.push_back({&binary, 9, Z_DEFAULT_STRATEGY, 1, true});
    // These strategies change the block content: Z_HUFFMAN_ONLY writes no copies, Z_RLE limits
    // them to distance 1, and Z_FIXED rules out dynamic codes.
    for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
        cases.push_back({&binary, 6, strategy, 777, false});
    for (const Case& row : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (row.data == &text ? "text" : "binary") << " level " << row.level << " strategy "
                     << row.strategy << " reads of " << row.readSize << (row.trickle ? " trickled" : ""));
        const std::string gzip = Deflate(*row.data, row.level, 31, row.strategy);
        const Result result = Inflate(gzip, row.readSize, row.trickle);
        EXPECT_TRUE(result.endedWithMinusOne);
        EXPECT_TRUE(result.complete);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not hundreds of
        // kilobytes of data.
        EXPECT_TRUE(result.bytes == *row.data) << "got " << result.bytes.size() << " bytes";
    }
}

TEST(UnZipTest, InflatesRealPagesAndProseAsZlibDeflatesThem)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string words;
    for (const std::string& name : tovix::test::HtmlFixtureNames())
    {
        inputs.emplace_back(name, tovix::test::HtmlFixture(TOVIX_HTML_FIXTURES, name));
        // An empty page would pass the round trip without testing anything, so it ends the test
        // here.
        ASSERT_FALSE(inputs.back().second.empty()) << name;
        words += inputs.back().second;
    }
    inputs.emplace_back("prose", tovix::test::ProseFromWords(tovix::test::WordsOfPage(words), 1 << 20));
    for (const auto& [name, data] : inputs)
    {
        for (const int level : {1, 6, 9})
        {
            SCOPED_TRACE(testing::Message() << name << " level " << level);
            const Result result = Inflate(Deflate(data, level, 31), level == 1 ? 1000 : 65536, level == 9);
            EXPECT_TRUE(result.complete);
            EXPECT_TRUE(result.bytes == data) << "got " << result.bytes.size() << " bytes";
        }
    }
}

TEST(UnZipTest, OptionalHeaderFieldsAreSkipped)
{
    const std::string data = MarkupWordsText(5000);
    // Raw DEFLATE, because each row brings its own header; a field skipped by one byte too many or
    // too few would start the inflater at the wrong place.
    const std::string deflated = Deflate(data, 6, -15);
    // The flag byte goes between these two parts: 3 + 1 + 6 makes the 10 fixed header bytes.
    // Explicit lengths keep the zero bytes that a plain literal would end at.
    const std::string fixed("\x1F\x8B\x08", 3);
    const std::string rest("\x12\x34\x56\x78\x00\x03", 6); // MTIME XFL OS
    const struct
    {
        const char* name;
        // Optional fields follow in the order extra, name, comment, header CRC, as in the row with
        // all flags (0x1F). The extra field of 5 bytes holds a zero byte, so it has to be skipped
        // by its length, and the comment begins with the gzip magic bytes. The header CRC bytes
        // are constants, not computed from the header.
        std::string header;
    } cases[] = {
        {"FTEXT", fixed + '\x01' + rest},
        {"FHCRC", fixed + '\x02' + rest + "\xAB\xCD"},
        {"FEXTRA", fixed + '\x04' + rest +
                       std::string("\x05\x00"
                                   "ab\x00"
                                   "cd",
                                   7)},
        {"FEXTRA of 0", fixed + '\x04' + rest + std::string("\x00\x00", 2)},
        {"FNAME", fixed + '\x08' + rest + std::string("page.html\0", 10)},
        {"FCOMMENT", fixed + '\x10' + rest + std::string("\x1F\x8B a comment\0", 13)},
        {"all", fixed + '\x1F' + rest + std::string("\x02\x00xy", 4) + std::string("n\0c\0", 4) + "\x01\x02"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::string gzip = Member(deflated, data, row.header);
        EXPECT_TRUE(Inflate(gzip, 4096).bytes == data);
        EXPECT_TRUE(Inflate(gzip, 1, true).bytes == data);
    }
}

// Writes DEFLATE bits in their order (RFC 1951 3.1.1): values from the least significant bit, Huffman codes
// from the most significant.
class BitWriter
{
public:
    // Bits(2, 2) writes 0, then 1.
    BitWriter& Bits(unsigned value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1);
        return *this;
    }
    // Code(0b011, 3) writes 0, 1, 1, the reverse of what Bits() would do with the same value.
    BitWriter& Code(unsigned code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1);
        return *this;
    }
    // RFC 1951 3.2.6: the fixed literal/length codes, and the 5-bit distance codes.
    BitWriter& Fixed(int symbol)
    {
        // Each range continues from its own first code: 'A' (65) is 0x30 + 65 = 0x71 in 8 bits,
        // and 256, the end of block, is seven zero bits. Symbols 286 and 287 get codes too, though
        // no valid stream uses them; the hostile rows need them.
        if (symbol < 144)
            return Code(0x30 + symbol, 8);
        if (symbol < 256)
            return Code(0x190 + symbol - 144, 9);
        if (symbol < 280)
            return Code(symbol - 256, 7);
        return Code(0xC0 + symbol - 280, 8);
    }
    // Extra bits are left to the caller. Codes 0 to 3 have none and mean distances 1 to 4.
    BitWriter& Distance(int code) { return Code(code, 5); }
    BitWriter& Align()
    {
        while (m_count != 0)
            Bit(0);
        return *this;
    }
    // The first Byte() after a stored block's three header bits does the padding that DEFLATE
    // requires before the length; the following ones are already aligned.
    BitWriter& Byte(int value)
    {
        Align();
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    std::string Finish()
    {
        Align();
        return m_bytes;
    }

private:
    void Bit(unsigned bit)
    {
        if (m_count == 0)
            m_bytes.push_back(0);
        // Fills a byte from bit 0 upwards: a final fixed block's header, Bits(1, 1).Bits(1, 2),
        // writes 1, 1, 0 and gives 0x03. With Fixed(256) after it the result is 03 00, an empty
        // block.
        m_bytes.back() = static_cast<char>(m_bytes.back() | bit << m_count);
        m_count = (m_count + 1) % 8;
    }

    std::string m_bytes;
    // Bits used in the last byte, 0 to 7; 0 means that the next bit opens a new byte.
    int m_count = 0;
};

// A dynamic block header whose code-length code gives the symbols 0-4 and 16-18 three bits each (a complete
// code: 0-4 are 000-100, 16-18 are 101-111 by RFC 1951 3.2.2), then the given code-length symbols.
struct LengthSymbol
{
    int symbol;
    // Repeat count above the minimum: 16 repeats the previous length 3 + extra times, 17 writes 3
    // + extra zeros and 18 writes 11 + extra zeros. Ignored for 0 to 4.
    unsigned extra = 0;
};

// Eight symbols of three bits fill the code exactly (8/8). The hostile rows pass 1 for
// lengthCodeBits to over-subscribe it (8/2) or 4 to leave it half empty (8/16).
BitWriter DynamicHeader(int literalCount, int distanceCount, const std::vector<LengthSymbol>& symbols,
                        int lengthCodeBits = 3)
{
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    BitWriter bits;
    // Final bit, block type 2, then the three counts less their minimums. 18 code-length lengths
    // are sent; the nineteenth in the order, for symbol 15, is left out and so counts as 0.
    bits.Bits(1, 1).Bits(2, 2).Bits(literalCount - 257, 5).Bits(distanceCount - 1, 5).Bits(18 - 4, 4);
    for (int i = 0; i < 18; ++i)
    {
        const int symbol = order[i];
        const bool used = symbol <= 4 || symbol >= 16;
        bits.Bits(used ? lengthCodeBits : 0, 3);
    }
    for (const LengthSymbol& entry : symbols)
    {
        // Maps 16, 17 and 18 to codes 5, 6 and 7. Symbols 5 to 15 have no code here and must not
        // be passed.
        const int code = entry.symbol <= 4 ? entry.symbol : entry.symbol - 11;
        bits.Code(code, 3);
        if (entry.symbol == 16)
            bits.Bits(entry.extra, 2);
        else if (entry.symbol == 17)
            bits.Bits(entry.extra, 3);
        else if (entry.symbol == 18)
            bits.Bits(entry.extra, 7);
    }
    return bits;
}

// Lengths giving 'A' (65) and the end of block one bit each, with one distance length after them.
std::vector<LengthSymbol> TwoLiteralLengths(int distanceLength)
{
    // 65 zeros, 'A', 138 + 52 zeros and the end of block make 65 + 1 + 190 + 1 = 257 literal
    // lengths. 'A' gets code 0 and the end of block code 1, since equal lengths are numbered in
    // symbol order.
    return {{18, 65 - 11}, {1}, {18, 138 - 11}, {18, 52 - 11}, {1}, {distanceLength}};
}

TEST(UnZipTest, HandMadeBlocksOfEveryKind)
{
    const struct
    {
        const char* name;
        // A stored block carries its length and then the complement, so 2 is followed by 0xFFFD.
        // In the overlapping row, symbol 264 is length 10 and distance code 1 is distance 2: after
        // "abc" the copy takes "bc" and then goes on reading bytes it has just written. Symbol 285
        // is length 258, which with the first 'x' makes 259.
        std::string deflated;
        std::string expected;
    } cases[] = {
        {"empty stored, stored, empty final fixed",
         BitWriter()
             .Bits(0, 1)
             .Bits(0, 2)
             .Byte(0)
             .Byte(0)
             .Byte(0xFF)
             .Byte(0xFF)
             .Bits(0, 1)
             .Bits(0, 2)
             .Byte(2)
             .Byte(0)
             .Byte(0xFD)
             .Byte(0xFF)
             .Byte('h')
             .Byte('i')
             .Bits(1, 1)
             .Bits(1, 2)
             .Fixed(256)
             .Finish(),
         "hi"},
        {"distance 1, length 258",
         BitWriter().Bits(1, 1).Bits(1, 2).Fixed('x').Fixed(285).Distance(0).Fixed(256).Finish(),
         std::string(259, 'x')},
        {"overlapping copy",
         BitWriter()
             .Bits(1, 1)
             .Bits(1, 2)
             .Fixed('a')
             .Fixed('b')
             .Fixed('c')
             .Fixed(264)
             .Distance(1)
             .Fixed(256)
             .Finish(),
         "abc"
         "bcbcbcbcbc"},
        {"dynamic",
         DynamicHeader(257, 1, TwoLiteralLengths(0)).Code(0, 1).Code(0, 1).Code(0, 1).Code(1, 1).Finish(),
         "AAA"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const Result result = Inflate(Member(row.deflated, row.expected), 100);
        EXPECT_TRUE(result.endedWithMinusOne);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.bytes, row.expected);
    }
}

TEST(UnZipTest, StoredBlocksBetweenCodedBlocksAtEveryBitPosition)
{
    // Runs from an empty first block to one of 23 letters, 'a' to 'w'.
    for (int literals = 0; literals < 24; ++literals)
    {
        SCOPED_TRACE(literals);
        BitWriter bits;
        std::string expected;
        bits.Bits(0, 1).Bits(1, 2);
        for (int i = 0; i < literals; ++i)
        {
            bits.Fixed('a' + i);
            expected += static_cast<char>('a' + i);
        }
        // Length 11 and its complement 0xFFF4. The reads of 7 below are shorter than this block,
        // so its data has to be carried across calls.
        bits.Fixed(256).Bits(0, 1).Bits(0, 2).Byte(11).Byte(0).Byte(0xF4).Byte(0xFF);
        for (const char c : std::string("stored data"))
            bits.Byte(c);
        bits.Bits(1, 1).Bits(1, 2).Fixed('Z').Fixed(256);
        expected += "stored dataZ";
        const Result result = Inflate(Member(bits.Finish(), expected), 7);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.bytes, expected);
    }
}

TEST(UnZipTest, HostileStreamsEndWithMinusOneAfterTheBytesBeforeTheFault)
{
    const std::string plainHeader("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Returns the writer by value, so each row extends its own copy and not a reference to the
    // lambda's temporary.
    const auto fixedBlock = [] { return BitWriter().Bits(1, 1).Bits(1, 2); };
    const struct
    {
        const char* name;
        // The lengths in the dynamic rows are chosen to break one rule each. Two repeats of 138
        // zeros pass the 258 lengths announced; three literals and the end of block at one bit
        // each over-fill the code; two codes of two bits fill half of it. In the last row 'A' is
        // 0, the end of block 10 and symbol 257 is 11, a length with no distance code to follow.
        std::string gzip;
        // Output due before the fault. In "no end of block" the padding after 'B' is five zero
        // bits, too few for the seven-bit end code.
        std::string before;
    } cases[] = {
        {"not gzip", "<html>hello</html>", ""},
        {"empty", "", ""},
        {"cut header", std::string("\x1F\x8B\x08\x00\x00", 5), ""},
        {"method 7", std::string("\x1F\x8B\x07\x00\x00\x00\x00\x00\x00\x03\x03\x00", 12), ""},
        {"reserved flag", std::string("\x1F\x8B\x08\x20\x00\x00\x00\x00\x00\x03\x03\x00", 12), ""},
        {"name never ends", std::string("\x1F\x8B\x08\x08\x00\x00\x00\x00\x00\x03", 10) + "endless", ""},
        {"block type 3", plainHeader + BitWriter().Bits(1, 1).Bits(3, 2).Finish(), ""},
        {"stored length check",
         plainHeader + BitWriter().Bits(1, 1).Bits(0, 2).Byte(5).Byte(0).Byte(0).Byte(0).Finish() + "hello",
         ""},
        {"stored cut",
         plainHeader + BitWriter().Bits(1, 1).Bits(0, 2).Byte(5).Byte(0).Byte(0xFA).Byte(0xFF).Finish() +
             "hel",
         "hel"},
        {"length symbol 286", plainHeader + fixedBlock().Fixed('A').Fixed(286).Finish(), "A"},
        {"length symbol 287", plainHeader + fixedBlock().Fixed('A').Fixed(287).Finish(), "A"},
        {"distance code 30", plainHeader + fixedBlock().Fixed('A').Fixed(257).Distance(30).Finish(), "A"},
        {"distance code 31", plainHeader + fixedBlock().Fixed('A').Fixed(257).Distance(31).Finish(), "A"},
        {"distance before the output", plainHeader + fixedBlock().Fixed('A').Fixed(257).Distance(1).Finish(),
         "A"},
        {"copy first", plainHeader + fixedBlock().Fixed(258).Distance(0).Finish(), ""},
        {"no end of block", plainHeader + fixedBlock().Fixed('A').Fixed('B').Finish(), "AB"},
        {"over-subscribed length codes", plainHeader + DynamicHeader(257, 1, {}, 1).Finish(), ""},
        {"incomplete length codes", plainHeader + DynamicHeader(257, 1, {}, 4).Finish(), ""},
        {"repeat before any length", plainHeader + DynamicHeader(257, 1, {{16, 0}}).Finish(), ""},
        {"repeat past the lengths", plainHeader + DynamicHeader(257, 1, {{18, 127}, {18, 127}}).Finish(), ""},
        {"over-subscribed literals",
         plainHeader +
             DynamicHeader(257, 1, {{18, 65 - 11}, {1}, {1}, {1}, {18, 138 - 11}, {18, 50 - 11}, {1}, {0}})
                 .Finish(),
         ""},
        {"incomplete literals",
         plainHeader +
             DynamicHeader(257, 1, {{18, 65 - 11}, {2}, {18, 138 - 11}, {18, 52 - 11}, {2}, {0}}).Finish(),
         ""},
        {"no end-of-block code",
         plainHeader +
             DynamicHeader(257, 1, {{18, 65 - 11}, {1}, {1}, {18, 138 - 11}, {18, 52 - 11}, {0}, {0}})
                 .Finish(),
         ""},
        {"over-subscribed distances",
         plainHeader +
             DynamicHeader(257, 3, {{18, 65 - 11}, {1}, {18, 138 - 11}, {18, 52 - 11}, {1}, {1}, {1}, {1}})
                 .Finish(),
         ""},
        {"length without distance codes",
         plainHeader +
             DynamicHeader(258, 1, {{18, 65 - 11}, {1}, {18, 138 - 11}, {18, 52 - 11}, {2}, {2}, {0}})
                 .Code(0, 1)
                 .Code(0b11, 2)
                 .Finish(),
         "A"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // With reads of 1000 the good bytes and the fault fall within one request; the bytes must
        // still be returned and -1 kept for the next call.
        for (const int readSize : {1, 1000})
        {
            const Result result = Inflate(row.gzip, readSize);
            EXPECT_TRUE(result.endedWithMinusOne);
            EXPECT_FALSE(result.complete);
            EXPECT_EQ(result.bytes, row.before);
        }
    }
}

TEST(UnZipTest, CutStreamsGiveAPrefixThenMinusOne)
{
    const std::string data = MarkupWordsText(3000) + BinaryWithCopies(2000);
    for (const int level : {0, 1, 9})
    {
        const std::string gzip = Deflate(data, level, 31);
        // Tries each length below 64, where the header lies, then widens the step: from 64 it is
        // 2, from 640 it is 11. The full length is left out, as that stream would be complete.
        for (size_t cut = 0; cut < gzip.size(); cut += 1 + cut / 64)
        {
            SCOPED_TRACE(testing::Message() << "level " << level << " cut " << cut);
            // the source holds the cut stream; the limit cuts it too
            for (const bool byLimit : {false, true})
            {
                const Result result = byLimit ? Inflate(gzip, 512, false, static_cast<int>(cut))
                                              : Inflate(gzip.substr(0, cut), 512);
                EXPECT_TRUE(result.endedWithMinusOne);
                EXPECT_FALSE(result.complete);
                // How many bytes come out before the cut is left open; they just have to be the
                // start of the data.
                EXPECT_TRUE(result.bytes == data.substr(0, result.bytes.size()));
            }
        }
    }
}

TEST(UnZipTest, TakesNoMoreThanItsLimitAndOneMember)
{
    const std::string first = MarkupWordsText(10000);
    const std::string gzip = Deflate(first, 6, 31);
    const std::string twoMembers = gzip + Deflate("second", 6, 31);

    auto source = ReaderOver(twoMembers);
    UnZip unset(*source);
    unsigned char byte = 0;
    EXPECT_EQ(unset.Read(&byte, 0, 1), -1); // the limit was never set
    EXPECT_EQ(unset.GetTaken(), 0);

    // The limit covers both members here, yet the output must end with the first.
    EXPECT_TRUE(Inflate(twoMembers, 4096).bytes == first);

    auto exact = ReaderOver(gzip);
    UnZip inflater(*exact);
    inflater.SetLimit(static_cast<int>(gzip.size()));
    // Room for more than the member holds, so the first read has to return all of it in one call
    // and stop short of the size asked.
    std::vector<unsigned char> buffer(first.size() + 10);
    EXPECT_EQ(inflater.Read(buffer.data(), 0, static_cast<int>(buffer.size())),
              static_cast<int>(first.size()));
    EXPECT_EQ(inflater.Read(buffer.data(), 0, 10), -1);
    EXPECT_EQ(inflater.GetTaken(), static_cast<int>(gzip.size())); // the trailer was read
}

} // namespace
