/*
 * Checks MDataInputStream over sources in memory: gzip bodies are inflated, plain ones pass
 * through, and GetConsumed counts the bytes taken from the source, not those delivered. For gzip
 * the order is SetGzip, then SetLimit with the number of compressed bytes, then Read or Skip. A
 * count shorter than asked for marks the end of the body, and GetEnd then tells how it ended.
 */
#include "net/http/MDataInputStream.h"

#include "net/http/MChunkStreamReader.h"

#include "tests/support/StreamReaders.h"
#include "tests/support/ZlibReference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using tovix::test::ReaderOver;

std::string Gzip(const std::string& data)
{
    std::string out;
    // 31 is zlib's 15 window bits plus 16, which asks for a gzip header and trailer in place of
    // zlib's own.
    EXPECT_EQ(tovix::test::ZlibDeflate(data, out, 6, 31), Z_STREAM_END);
    return out;
}

// Numbered lines make each stretch of text different, so a piece lost, doubled or moved shows in
// the comparison.
std::string Text(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + " of the page\n";
    return text;
}

TEST(MDataInputStreamTest, GzipBodyIsInflatedAndCountedAsCompressedBytes)
{
    const std::string body = Text(5000);
    const std::string gzip = Gzip(body);
    // The extra bytes stand right behind the gzip data: the stream must not count them as
    // consumed.
    auto source = ReaderOver(gzip + "after the body");
    MDataInputStream stream(*source);
    ASSERT_TRUE(stream.SetGzip(true));
    stream.SetLimit(static_cast<int>(gzip.size()));

    std::string got;
    std::vector<unsigned char> buffer(1000);
    int count = 0;
    // The 108890 bytes come as 108 full pieces and one of 890, which leaves the loop and is
    // appended after it.
    while ((count = stream.Read(buffer.data(), 1000)) == 1000)
        got.append(reinterpret_cast<const char*>(buffer.data()), count);
    got.append(reinterpret_cast<const char*>(buffer.data()), count); // fewer than asked: the end
    EXPECT_TRUE(got == body);
    EXPECT_EQ(stream.Read(buffer.data(), 1000), 0);
    EXPECT_EQ(stream.Read(buffer.data(), -1), 0);
    EXPECT_EQ(stream.GetConsumed(), static_cast<int>(gzip.size()));
}

TEST(MDataInputStreamTest, InflatedBodiesEndWholeCutOrBroken)
{
    const std::string body = Text(500);
    const std::string gzip = Gzip(body);
    const long long size = static_cast<long long>(body.size());
    struct Row
    {
        const char* what;
        std::string input;
        long long outputLimit; // -1: none
        MDataInputStream::End end;
        size_t delivered;
    };
    // Text(500) is 10390 bytes: a limit of 10390 is still Whole, 10389 is Cut. Without the last 4
    // of the 8 trailer bytes all the text is delivered, yet the end is Broken, so the byte count
    // alone doesn't prove a body complete.
    const Row rows[] = {
        {"whole", gzip, -1, MDataInputStream::End::Whole, body.size()},
        {"exactly the limit", gzip, size, MDataInputStream::End::Whole, body.size()},
        {"past the limit", gzip, size - 1, MDataInputStream::End::Cut, body.size() - 1},
        {"cut before its trailer", gzip.substr(0, gzip.size() - 4), -1, MDataInputStream::End::Broken,
         body.size()},
        {"no gzip", "not gzip at all", -1, MDataInputStream::End::Broken, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto source = ReaderOver(row.input);
        MDataInputStream stream(*source);
        ASSERT_TRUE(stream.SetGzip(true));
        stream.SetLimit(1 << 20);
        if (row.outputLimit >= 0)
            stream.SetOutputLimit(row.outputLimit);
        size_t delivered = 0;
        unsigned char buffer[700];
        for (int count = 0; (count = stream.Read(buffer, sizeof buffer)) > 0;)
            delivered += static_cast<size_t>(count);
        EXPECT_EQ(delivered, row.delivered);
        EXPECT_EQ(stream.GetEnd(), row.end);
    }
}

TEST(MDataInputStreamTest, ChunkedGzipBodyThroughBothReaders)
{
    const std::string body = Text(3000);
    const std::string gzip = Gzip(body);
    std::string chunked;
    for (size_t at = 0; at < gzip.size(); at += 700)
    {
        const std::string piece = gzip.substr(at, 700);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        chunked += size + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    auto source = ReaderOver(chunked);
    MChunkStreamReader dechunked(*source);
    MDataInputStream stream(dechunked);
    ASSERT_TRUE(stream.SetGzip(true));
    stream.SetLimit(0x7FFFFFFF); // the length is not known ahead
    std::vector<unsigned char> buffer(body.size() + 100);
    // One Read asks for more than the whole body, so it has to go on across chunk borders, which
    // fall at every 700 bytes without regard to the gzip format.
    const int count = stream.Read(buffer.data(), static_cast<int>(buffer.size()));
    ASSERT_EQ(count, static_cast<int>(body.size()));
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(buffer.data()), count) == body);
    EXPECT_EQ(stream.GetConsumed(), static_cast<int>(gzip.size()));
}

TEST(MDataInputStreamTest, GzipNeedsItsLimit)
{
    auto source = ReaderOver(Gzip("hello"));
    MDataInputStream stream(*source);
    stream.SetLimit(1000); // while gzip is off: no effect
    ASSERT_TRUE(stream.SetGzip(true));
    unsigned char buffer[16];
    // The limit given before SetGzip doesn't carry over, so without another SetLimit nothing comes
    // out, not even an error answer.
    EXPECT_EQ(stream.Read(buffer, 16), 0);
}

TEST(MDataInputStreamTest, PlainBodyPassesThroughAndCountsWhatArrived)
{
    auto source = ReaderOver("plain body");
    MDataInputStream stream(*source);
    unsigned char buffer[64];
    ASSERT_EQ(stream.Read(buffer, 5), 5);
    EXPECT_EQ(std::memcmp(buffer, "plain", 5), 0);
    // Only 5 of the 10 bytes are left, so asking for 64 gives a short count; no limit is needed
    // while gzip is off.
    EXPECT_EQ(stream.Read(buffer, 64), 5);
    EXPECT_EQ(stream.Read(buffer, 64), 0);
    EXPECT_EQ(stream.GetConsumed(), 10);
}

TEST(MDataInputStreamTest, SkipDropsBytesThroughTheInflater)
{
    const std::string body = Text(2000);
    const std::string gzip = Gzip(body);
    auto source = ReaderOver(gzip);
    MDataInputStream stream(*source);
    ASSERT_TRUE(stream.SetGzip(true));
    stream.SetLimit(static_cast<int>(gzip.size()));
    // Skip counts inflated bytes: the next Read starts at offset 10000 of the text, not of the
    // gzip data.
    EXPECT_TRUE(stream.Skip(10000));
    unsigned char buffer[10];
    ASSERT_EQ(stream.Read(buffer, 10), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 10), body.substr(10000, 10));
    EXPECT_TRUE(stream.Skip(0x7FFFFFFF)); // past the end, through a small buffer
    EXPECT_EQ(stream.Read(buffer, 10), 0);
}

} // namespace
