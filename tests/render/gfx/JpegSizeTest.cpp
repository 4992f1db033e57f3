/*
 * Feeds hand-built byte sequences to ParseJpegSize and IsJpegData, with no real picture involved.
 * Small helpers build a segment, a frame segment and a whole stream out of parts, so that each
 * table row can spell out just the bytes that matter to it. The malformed rows are as important as
 * the good ones: there the parser has to answer that it found no size.
 */
#include "render/gfx/JpegSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// The length field counts its own two bytes and the body but not the marker: the 14 bytes of kJfif
// give 16, stored high byte first as 0, 16.
Bytes Segment(unsigned char marker, Bytes body)
{
    const int length = static_cast<int>(body.size()) + 2;
    body.insert(body.begin(),
                {0xFF, marker, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
    return body;
}

// Precision 8, then height and width, then one component.
Bytes Frame(unsigned char marker, int width, int height)
{
    return Segment(marker, {8, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
                            static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width), 1, 1,
                            0x11, 0});
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kStart = {0xFF, 0xD8};
const Bytes kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

TEST(JpegSize, TheFirstFrameSegmentTellsTheSize)
{
    struct Row
    {
        const char* name;
        Bytes data;
        int width; // -1: no size
        int height;
    };
    Bytes truncated = Join({kStart, kJfif, Frame(0xC0, 101, 75)});
    // The frame segment is 13 bytes long. Without its last six it ends after the height, so the
    // width is missing.
    truncated.resize(truncated.size() - 6);
    const Bytes sevenFills = Join({kStart, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0}});
    // These five and the 0xFF that opens the frame's own marker make six in a row before 0xC0.
    const Bytes sixFills = Join({kStart, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Frame(0xC0, 9, 8)});
    // Frame markers here are 0xC0, 0xC2, 0xC9 and 0xCF, while 0xC4 and 0xCC lie in the same range
    // and have to be skipped as ordinary segments. The width of 65535 shows that both size bytes
    // are read as unsigned.
    const Row rows[] = {
        {"baseline", Join({kStart, kJfif, Frame(0xC0, 101, 75)}), 101, 75},
        {"progressive after a Huffman table", Join({kStart, Segment(0xC4, {0, 1, 2}), Frame(0xC2, 640, 480)}),
         640, 480},
        {"the first frame counts", Join({kStart, Frame(0xC9, 3, 4), Frame(0xC0, 5, 6)}), 3, 4},
        {"DAC is no frame", Join({kStart, Segment(0xCC, {0, 0}), Frame(0xCF, 65535, 1)}), 65535, 1},
        {"fill bytes before a marker", sixFills, 9, 8},
        {"seven fill bytes", sevenFills, -1, -1},
        {"truncated frame", truncated, -1, -1},
        {"no frame before the end", Join({kStart, kJfif}), -1, -1},
        {"segment length below 2", Join({kStart, {0xFF, 0xE1, 0, 1}, Frame(0xC0, 9, 8)}), -1, -1},
        {"segment longer than the data", Join({kStart, {0xFF, 0xE1, 0x7F, 0xFF, 0, 0}}), -1, -1},
        {"frame too short for a size", Join({kStart, Segment(0xC0, {8, 0, 1})}), -1, -1},
        {"not a JPEG start", Join({{0xFF, 0xD9}, Frame(0xC0, 9, 8)}), -1, -1},
        {"empty", {}, -1, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        int width = -1;
        int height = -1;
        const bool found = ParseJpegSize(row.data.data(), static_cast<int>(row.data.size()), &width, &height);
        // A width of -1 in the table stands for a refusal, after which the two outputs are not
        // looked at.
        EXPECT_EQ(found, row.width >= 0);
        if (found)
        {
            EXPECT_EQ(width, row.width);
            EXPECT_EQ(height, row.height);
        }
    }
}

TEST(JpegSize, JpegDataNeedsTenBytesAndAnyOneMark)
{
    struct Row
    {
        Bytes data;
        bool jpeg;
    };
    // The marks are a zero at byte 4, the high byte of a short first segment's length, and an 'F'
    // at byte 9, the last letter of JFIF. Either is enough, and the first two bytes are not asked
    // for: the third row begins with 1, 1.
    const Row rows[] = {
        {Join({kStart, kJfif}), true},
        {{0xFF, 0xD8, 0xFF, 0xE1, 1, 1, 1, 1, 1, 'F'}, true}, // byte 9 alone
        {{1, 1, 1, 1, 0, 1, 1, 1, 1, 1}, true},               // byte 4 alone
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I'}, false}, // nine bytes: too short to look at
        {{}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.data.begin(), row.data.end()));
        EXPECT_EQ(IsJpegData(row.data.data(), static_cast<int>(row.data.size())), row.jpeg);
    }
    // The null pointer comes with a length that would pass, so the pointer itself has to be
    // checked.
    EXPECT_FALSE(IsJpegData(nullptr, 20));
}

} // namespace
