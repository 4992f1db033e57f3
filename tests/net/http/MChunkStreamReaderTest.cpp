/*
 * Feeds MChunkStreamReader chunked bodies from memory and checks what comes out, for sound framing
 * and for broken. Chunked builds the encoding, a TrickleReader can hand it over in small pieces,
 * and ReadAnswers drains the reader while noting each answer of Read. The end is the answer -1 in
 * both cases, so the tests compare the bytes delivered as well.
 */
#include "net/http/MChunkStreamReader.h"

#include "tests/support/StreamReaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using tovix::test::ReaderOver;
using tovix::test::TrickleReader;

// RFC 7230 4.1: chunks of the given sizes, hex sizes with an extension now and then, the last chunk and a
// trailer.
std::string Chunked(const std::string& body, const std::vector<size_t>& sizes)
{
    std::string out;
    size_t at = 0;
    for (size_t i = 0; at < body.size(); ++i)
    {
        // The sizes are used in turn and the last chunk takes what is left: 3000 bytes with {17,
        // 400, 3} make seven rounds of 420, then 17 and 43. A size of 0 would write a last chunk
        // too early and not advance.
        const size_t size = std::min(sizes[i % sizes.size()], body.size() - at);
        char line[32];
        std::snprintf(line, sizeof line, i % 3 == 2 ? "%zX;name=value\r\n" : "%zx\r\n", size);
        out += line + body.substr(at, size) + "\r\n";
        at += size;
    }
    return out + "0\r\nTrailer: x\r\n\r\n";
}

std::vector<int> ReadAnswers(IStreamReader& reader, int piece, std::string& body)
{
    std::vector<int> answers;
    std::vector<unsigned char> buffer(piece);
    for (;;)
    {
        const int count = reader.Read(buffer.data(), piece);
        answers.push_back(count);
        // The bound stops a reader that never ends; the final answer is then positive and fails
        // the caller's check for -1.
        if (count <= 0 || answers.size() > 100000)
            break;
        body.append(reinterpret_cast<const char*>(buffer.data()), count);
    }
    return answers;
}

TEST(MChunkStreamReaderTest, ReadsTheExampleBodyInTenBytePieces)
{
    auto source = ReaderOver("1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n");
    MChunkStreamReader reader(*source);
    std::string body;
    EXPECT_EQ(ReadAnswers(reader, 10, body), (std::vector<int>{10, 10, 6, -1}));
    EXPECT_EQ(body, "abcdefghijklmnopqrstuvwxyz");
    unsigned char byte = 0;
    EXPECT_EQ(reader.Read(&byte, 1), -1); // for good
}

TEST(MChunkStreamReaderTest, UndoesChunkingWhateverThePieces)
{
    std::string body;
    // 7 has no factor in common with 256, so every byte value turns up, CR and LF among them, and
    // the reader must go by the sizes, not by line ends in the data.
    for (int i = 0; i < 3000; ++i)
        body += static_cast<char>(i * 7 % 256);
    const std::vector<std::vector<size_t>> chunkings = {{1}, {17, 400, 3}, {0x1000}, {3000}};
    for (const auto& sizes : chunkings)
    {
        const std::string encoded = Chunked(body, sizes);
        for (const int piece : {1, 5, 512, 8192})
        {
            // Pieces of 1 and 3 split size lines and CR LF pairs between source reads; 1 << 20 is
            // more than the length of any encoding here.
            for (const int sourcePiece : {1, 3, 1 << 20})
            {
                SCOPED_TRACE(testing::Message()
                             << "chunk " << sizes[0] << " piece " << piece << " source " << sourcePiece);
                auto source = ReaderOver(encoded);
                TrickleReader trickle(*source, sourcePiece);
                MChunkStreamReader reader(trickle);
                std::string got;
                const std::vector<int> answers = ReadAnswers(reader, piece, got);
                EXPECT_EQ(answers.back(), -1);
                EXPECT_TRUE(got == body);
            }
        }
    }
}

TEST(MChunkStreamReaderTest, BrokenFramingEndsTheBody)
{
    // Bytes before the fault are still delivered. The nine-digit size would be 5 if cut to 32 bits
    // and let abcde through, and 80000000 is one past the largest 32-bit int; both must end the
    // body at once.
    const struct
    {
        const char* name;
        std::string encoded;
        std::string body;
    } cases[] = {
        {"cut inside a chunk", "a\r\n01234", "01234"},
        {"cut inside a size line", "5\r\nabcde\r\n1", "abcde"},
        {"no size", "zz\r\nabc\r\n", ""},
        {"nine digits", "100000005\r\nabcde\r\n0\r\n\r\n", ""},
        {"largest size", "7FFFFFFF\r\nab", "ab"}, // the source ends first
        {"negative size", "80000000\r\nab", ""},
        {"empty", "", ""},
        {"bare LF", "3\nabc\n2\nde\n0\n\n", "abcde"},
        {"upper case and extension", "A;x=\"1\"\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
        {"empty body: last chunk with an extension, then a trailer", "0;x=1\r\nContent-MD5: ab\r\n\r\n", ""},
        {"bare LF, then a trailer", "3\nabc\n00\nETag: \"e\"\n\n", "abc"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto source = ReaderOver(row.encoded);
        MChunkStreamReader reader(*source);
        std::string got;
        EXPECT_EQ(ReadAnswers(reader, 64, got).back(), -1);
        EXPECT_EQ(got, row.body);
    }
}

} // namespace
