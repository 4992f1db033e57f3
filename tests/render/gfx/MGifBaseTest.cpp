/*
 * Walks encoded GIFs frame by frame and compares offsets, sizes, indices and colours with what
 * giflib reads from the same bytes, whole or cut off. Smaller tests pin down interlacing, the size
 * cap, the key colour, graphic control values and malformed blocks. Inputs are fixture files or
 * GIFs encoded in memory from a layout. The bytes go to ParseHeader first; DecodeNextFrame then
 * moves to the next image, and the getters describe the frame held. GetFrameIndex counts from 1,
 * is 0 once the walk has ended, and is -1 when an image could not be set up.
 */
#include "render/gfx/MGifBase.h"
#include "tests/support/GifReference.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovix::test
{
namespace
{

std::string Fixture(const char* name)
{
    return ReadFileBytes(std::string(TOVIX_GFX_TEST_DATA) + "/" + name);
}

// The pointer is good only while the string lives unchanged, so callers pass a named string that
// outlasts the decoding, not a temporary.
const BYTE* Bytes(const std::string& data)
{
    return reinterpret_cast<const BYTE*>(data.data());
}

// Checks the frame the decoder holds against giflib's, row by row where giflib could read the row.
void ExpectSameFrame(const MGifBase& decoder, const ReferenceFrame& reference)
{
    // The geometry has to agree first, because the loops below index both buffers by the
    // reference's width and height. A failed ASSERT leaves just this helper; the calling test goes
    // on with its next statement.
    ASSERT_EQ(decoder.GetFrameLeft(), reference.left);
    ASSERT_EQ(decoder.GetFrameTop(), reference.top);
    ASSERT_EQ(decoder.GetFrameWidth(), reference.width);
    ASSERT_EQ(decoder.GetFrameHeight(), reference.height);
    // Decoded rows are padded to a multiple of four bytes, so a 33 pixel wide frame has a stride
    // of at least 36. The reference's rows are packed, which is why the two sides compute their
    // offsets differently.
    ASSERT_EQ(decoder.GetFrameStride() % 4, 0);
    for (int y = 0; y < reference.height; ++y)
    {
        // In a cut file giflib stops part of the way through a frame. With interlacing the rows it
        // did read are not one block at the top, so the mark is kept per row.
        if (!reference.rowRead[y])
            continue;
        const BYTE* row = decoder.GetFramePixels() + static_cast<std::size_t>(y) * decoder.GetFrameStride();
        for (int x = 0; x < reference.width; ++x)
        {
            const BYTE index = reference.indices[static_cast<std::size_t>(y) * reference.width + x];
            ASSERT_EQ(row[x], index) << "pixel " << x << "," << y;
            // The index has been compared already. The colour of the transparent entry is left
            // out, because the decoder may replace it with a key colour that differs from the
            // file's.
            if (decoder.IsTransparent() && index == decoder.GetTransparentIndex())
                continue;
            // An index past the end of the colour table counts as black, the value the decoder's
            // unused palette entries are expected to hold.
            const std::uint32_t colour = index < reference.palette.size() ? reference.palette[index] : 0;
            ASSERT_EQ(decoder.GetFramePalette()[index], colour) << "colour of pixel " << x << "," << y;
        }
    }
}

struct GifCase
{
    const char* name;
    std::string bytes;
};

// Four frames that differ in what the decoder must carry over or reset between them: global or
// local table, interlacing, and a graphic control that is there or not. None of the widths 61, 33,
// 29 and 21 is a multiple of four, so each frame has padded rows.
GifLayout AnimatedLayout()
{
    GifLayout layout;
    layout.width = 61;
    layout.height = 47;
    layout.globalPalette = TestPalette(32, 1);
    layout.withExtras = true;
    layout.frames.push_back(PatternFrame(0, 0, 61, 47, 32, 1));
    // GIF tables hold a power of two of entries, so these seven colours need a table of eight.
    GifFrameLayout local = PatternFrame(5, 9, 33, 17, 7, 2);
    local.localPalette = TestPalette(7, 2);
    local.disposal = 2;
    local.transparentIndex = 3;
    layout.frames.push_back(local);
    GifFrameLayout interlaced = PatternFrame(1, 2, 29, 37, 32, 3);
    interlaced.interlaced = true;
    interlaced.disposal = 3;
    layout.frames.push_back(interlaced);
    // Placed to end exactly at the corner of the screen: 40 + 21 = 61 and 30 + 17 = 47. It follows
    // frames that set a disposal, and has no graphic control of its own.
    GifFrameLayout noControl = PatternFrame(40, 30, 21, 17, 2, 4);
    noControl.withControl = false;
    layout.frames.push_back(noControl);
    return layout;
}

std::vector<GifCase> RealGifs()
{
    // GIF codes are at most 12 bits long, so the table ends at 4096 codes. With 256 colours, 258
    // of them are taken from the start by the colours, the clear code and the end code, and 60000
    // pixels leave plenty of data to use up the rest.
    GifLayout fullTable;
    fullTable.width = 300;
    fullTable.height = 200;
    fullTable.globalPalette = TestPalette(256, 5);
    fullTable.frames.push_back(PatternFrame(0, 0, 300, 200, 256, 5));
    // Same picture, but the encoder goes on with the full table instead of clearing it. The
    // decoder must then keep reading 12-bit codes without adding entries.
    GifLayout deferred = fullTable;
    deferred.deferClear = true;
    // The smallest picture, in the older version of the format, which has no graphic control
    // extension.
    GifLayout tiny;
    tiny.width = 1;
    tiny.height = 1;
    tiny.globalPalette = TestPalette(2, 6);
    tiny.gif87a = true;
    tiny.frames.push_back(PatternFrame(0, 0, 1, 1, 2, 6));
    tiny.frames.back().withControl = false;
    return {
        {"interlaced, transparent", Fixture("interlaced-transparent.gif")},
        {"GIF87a", Fixture("gif87a.gif")},
        {"opaque", Fixture("opaque.gif")},
        {"animated, local palette", Fixture("animated-local-palette.gif")},
        {"animated: local palettes, interlaced, odd widths, no control", EncodeGif(AnimatedLayout())},
        {"full code tables cleared", EncodeGif(fullTable)},
        {"full code tables kept (deferred clear)", EncodeGif(deferred)},
        {"one pixel", EncodeGif(tiny)},
    };
}

// Every frame is compared while the decoder holds it, since the next DecodeNextFrame replaces it.
// The walk then goes over the trailer and one frame into a second round, to show that no state of
// the last frame leaks into the first.
TEST(MGifBaseTest, FramesOfRealGifsMatchGiflib)
{
    for (const GifCase& row : RealGifs())
    {
        SCOPED_TRACE(row.name);
        // An empty input would otherwise show up as a confusing giflib failure further down.
        ASSERT_FALSE(row.bytes.empty());
        ReferenceGif reference;
        ASSERT_TRUE(GiflibDecode(row.bytes, reference));
        MGifBase decoder;
        ASSERT_TRUE(decoder.ParseHeader(Bytes(row.bytes), static_cast<int>(row.bytes.size())));
        SIZE screen{};
        decoder.GetScreenSize(&screen);
        EXPECT_EQ(screen.cx, reference.width);
        EXPECT_EQ(screen.cy, reference.height);
        for (std::size_t frame = 0; frame < reference.frames.size(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // These files are whole, so giflib must have read the full frame; otherwise
            // ExpectSameFrame would skip rows and prove less than it seems to.
            ASSERT_TRUE(reference.frames[frame].complete);
            ASSERT_TRUE(decoder.DecodeNextFrame());
            // The index counts from 1: after the reference's frame 0 it is 1. That leaves 0 free
            // for the state before the first image.
            EXPECT_EQ(decoder.GetFrameIndex(), static_cast<int>(frame) + 1);
            ExpectSameFrame(decoder, reference.frames[frame]);
        }
        // The trailer rewinds: the walk starts again at the first image.
        EXPECT_FALSE(decoder.DecodeNextFrame());
        // The false result above is the end of the walk and not an error, which would leave the
        // index at -1 or at the frame's own number.
        EXPECT_EQ(decoder.GetFrameIndex(), 0);
        ASSERT_TRUE(decoder.DecodeNextFrame());
        EXPECT_EQ(decoder.GetFrameIndex(), 1);
        ExpectSameFrame(decoder, reference.frames[0]);
    }
}

// Cuts each file at five places, so that the end falls in different structures: header, colour
// table, descriptor or pixel data. Where both decoders still see a frame, the rows giflib could
// read must be the same; nothing is asked of the rows after the cut.
TEST(MGifBaseTest, CutOffGifsKeepTheRowsBeforeTheCut)
{
    for (const GifCase& row : RealGifs())
    {
        for (const double fraction : {0.05, 0.3, 0.55, 0.8, 0.97})
        {
            const std::string cut =
                row.bytes.substr(0, static_cast<std::size_t>(row.bytes.size() * fraction));
            SCOPED_TRACE(std::string(row.name) + ", cut at " + std::to_string(cut.size()));
            ReferenceGif reference;
            if (!GiflibDecode(cut, reference))
                continue; // not even a whole header
            MGifBase decoder;
            if (!decoder.ParseHeader(Bytes(cut), static_cast<int>(cut.size())))
                continue;
            for (const ReferenceFrame& frame : reference.frames)
            {
                if (!decoder.DecodeNextFrame())
                    break; // the descriptor or colour table itself was cut
                ExpectSameFrame(decoder, frame);
            }
            // Past the cut the walk ends and starts over, as at a trailer.
            for (int step = 0; step < 10 && decoder.GetFrameIndex() != 0; ++step)
                decoder.DecodeNextFrame();
            // The loop takes at most ten steps, so a walk that never rewinds fails here instead of
            // hanging the test. An index of -1 does not end the loop: after a failed image one
            // more call has to bring the decoder back to 0.
            EXPECT_EQ(decoder.GetFrameIndex(), 0);
        }
    }
}

// Sixteen rows are enough to give every pass at least two: 0 and 8, then 4 and 12, then 2, 6, 10
// and 14, then the odd ones.
TEST(MGifBaseTest, InterlacedRowsFollowTheFourPasses)
{
    GifLayout layout;
    layout.width = 1;
    layout.height = 16;
    layout.globalPalette = TestPalette(16, 0);
    GifFrameLayout frame;
    frame.width = 1;
    frame.height = 16;
    frame.withControl = false;
    // Stored in pass order, so the i-th stored row holds index i.
    const int shown[16] = {0, 8, 4, 9, 2, 10, 5, 11, 1, 12, 6, 13, 3, 14, 7, 15};
    // The layout takes indices in display order and the encoder stores them by pass. Row 1 opens
    // the last pass, after 2 + 2 + 4 = 8 stored rows, so it holds index 8.
    frame.indices.assign(shown, shown + 16);
    frame.interlaced = true;
    layout.frames.push_back(frame);
    const std::string bytes = EncodeGif(layout);
    MGifBase decoder;
    ASSERT_TRUE(decoder.ParseHeader(Bytes(bytes), static_cast<int>(bytes.size())));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    // Stored row i lands on shown row order[i]: 0, 8, 4, 12, 2, 6, 10, 14, 1, 3, ..., 15.
    const int order[16] = {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};
    // The frame is one pixel wide, so the first byte of a row is the whole row, and rows lie a
    // stride apart. Stored row 3 is shown at row 12, where shown[12] is 3 again.
    for (int stored = 0; stored < 16; ++stored)
        EXPECT_EQ(decoder.GetFramePixels()[order[stored] * decoder.GetFrameStride()], shown[order[stored]]);
}

// The cap is 1024 x 1024 = 1048576 bytes of indices. 1100 x 1000 is over it although one side is
// short. 1021 x 1024 passes even with its rows padded to 1024 bytes, which makes exactly the cap,
// while one more column than 1024 fails.
TEST(MGifBaseTest, FrameSizeIsCappedAtOneMebibyteOfIndices)
{
    struct Row
    {
        int width;
        int height;
        bool decodes;
    };
    for (const Row& row :
         {Row{1024, 1024, true}, Row{1100, 1000, false}, Row{1021, 1024, true}, Row{1025, 1024, false}})
    {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        GifLayout layout;
        layout.width = row.width;
        layout.height = row.height;
        layout.globalPalette = TestPalette(2, 0);
        GifFrameLayout frame;
        frame.width = row.width;
        frame.height = row.height;
        frame.indices.assign(static_cast<std::size_t>(row.width) * row.height, 1);
        layout.frames.push_back(frame);
        const std::string bytes = EncodeGif(layout);
        MGifBase decoder;
        // The header parses for the oversized rows too: the limit is applied when the frame is
        // decoded.
        ASSERT_TRUE(decoder.ParseHeader(Bytes(bytes), static_cast<int>(bytes.size())));
        EXPECT_EQ(decoder.DecodeNextFrame(), row.decodes);
        // A refused frame gives -1 and not 0, so a caller can tell it from the end of the walk.
        EXPECT_EQ(decoder.GetFrameIndex(), row.decodes ? 1 : -1);
    }
}

// Drawing with a key colour needs a colour that just the transparent entry has. The entry keeps
// its own colour when that is unique; otherwise it gets another one, in the decoder's palette and
// not in the encoded bytes.
TEST(MGifBaseTest, TransparentEntryGetsAKeyNoOtherEntryHasWithoutTouchingTheData)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint32_t> palette;
        bool local;
        int transparentIndex;
        bool keepsOwnColour;
    };
    const Row rows[] = {
        {"own colour already unique", {0x102030, 0x405060, 0x708090, 0xA0B0C0}, false, 2, true},
        {"own colour shared with another entry", {0xFF00FF, 0x00FF00, 0xFF00FF, 0x0000FF}, false, 2, false},
        {"in a local table", {0x000000, 0x111111, 0x000000, 0x222222}, true, 0, false},
        {"beyond the table's entries (unused ones are black)", {0x000000, 0x111111}, false, 200, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GifLayout layout;
        layout.width = 4;
        layout.height = 2;
        GifFrameLayout frame = PatternFrame(0, 0, 4, 2, static_cast<int>(row.palette.size()), 0);
        // Puts the transparent index into a pixel where the table has such an entry. Index 200
        // lies past a table of two, so there no pixel takes it.
        if (row.transparentIndex < static_cast<int>(row.palette.size()))
            frame.indices[1] = static_cast<std::uint8_t>(row.transparentIndex);
        frame.transparentIndex = row.transparentIndex;
        (row.local ? frame.localPalette : layout.globalPalette) = row.palette;
        if (row.local)
            layout.globalPalette = {0xFFFFFF, 0xFFFFFF};
        layout.frames.push_back(frame);
        const std::string bytes = EncodeGif(layout);
        // A separate copy, so a write through the decoder's pointer would change one string and
        // not the other.
        const std::string untouched = bytes;
        MGifBase decoder;
        ASSERT_TRUE(decoder.ParseHeader(Bytes(bytes), static_cast<int>(bytes.size())));
        ASSERT_TRUE(decoder.DecodeNextFrame());
        ASSERT_TRUE(decoder.IsTransparent());
        const std::uint32_t* palette = decoder.GetFramePalette();
        const COLORREF key = decoder.GetKeyColor();
        // A COLORREF keeps red in its lowest byte, the palette words keep it in the highest of
        // three. The key 0x00908070 becomes 0x708090 here and can be compared with the table.
        const std::uint32_t keyWord = GetRValue(key) << 16 | GetGValue(key) << 8 | GetBValue(key);
        EXPECT_EQ(palette[row.transparentIndex], keyWord);
        // Goes through all 256 entries, not just those of the file: the unused ones are black, so
        // a black key would make them transparent as well.
        for (int i = 0; i < 256; ++i)
        {
            if (i != row.transparentIndex)
            {
                EXPECT_NE(palette[i], keyWord) << "entry " << i;
            }
        }
        if (row.keepsOwnColour)
        {
            EXPECT_EQ(keyWord, row.palette[row.transparentIndex]);
        }
        EXPECT_EQ(bytes, untouched);
    }
}

// The first frame has no graphic control and must report defaults. The others carry disposal
// methods 0 to 3 with delays of 0, 10, 20 and 30, so a value left over from the previous frame
// would be noticed.
TEST(MGifBaseTest, GraphicControlValuesAndTheDefaultDelay)
{
    GifLayout layout;
    layout.width = 8;
    layout.height = 8;
    layout.globalPalette = TestPalette(4, 0);
    GifFrameLayout plain = PatternFrame(0, 0, 8, 8, 4, 0);
    plain.withControl = false;
    layout.frames.push_back(plain);
    for (int method = 0; method < 4; ++method)
    {
        GifFrameLayout frame = PatternFrame(0, 0, 8, 8, 4, method);
        frame.disposal = method;
        frame.delay = method * 10;
        layout.frames.push_back(frame);
    }
    const std::string bytes = EncodeGif(layout);
    MGifBase decoder;
    ASSERT_TRUE(decoder.ParseHeader(Bytes(bytes), static_cast<int>(bytes.size())));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    EXPECT_EQ(decoder.GetDelay(), MGifBase::kDefaultDelay);
    EXPECT_FALSE(decoder.IsTransparent());
    for (int method = 0; method < 4; ++method)
    {
        ASSERT_TRUE(decoder.DecodeNextFrame());
        // GetDisposal returns the bits where they sit in the packed byte, not the bare method:
        // method 3 reads as 12.
        EXPECT_EQ(decoder.GetDisposal(), method << 2);
        // A delay of 0 that the file states is returned as 0; the default is for frames without a
        // graphic control.
        EXPECT_EQ(decoder.GetDelay(), method * 10);
    }
}

// A valid two-frame GIF to break in one place at a time.
std::string TwoFrames()
{
    GifLayout layout;
    layout.width = 6;
    layout.height = 4;
    // kFirstBlock counts on these four colours, 3 bytes each; change the number of colours and it
    // has to change too.
    layout.globalPalette = TestPalette(4, 0);
    layout.frames.push_back(PatternFrame(0, 0, 6, 4, 4, 0));
    layout.frames.push_back(PatternFrame(1, 1, 3, 2, 4, 1));
    return EncodeGif(layout);
}

// Where the first frame's blocks start in TwoFrames(): after the 13-byte descriptor and 4 colours.
constexpr std::size_t kFirstBlock = 13 + 12;

// The index tells how far the decoder got. It is 0 when a block ahead of the image is bad, which
// ends the walk; -1 when the descriptor, local table or minimum code size is bad; and 1 when the
// frame was set up and its pixel data then failed.
TEST(MGifBaseTest, HostileBlocksFailCleanly)
{
    const std::string good = TwoFrames();
    // The first block is a graphic control of 8 bytes: introducer, label, size, four bytes of
    // values and a terminator. The image therefore starts at 25 + 8 = 33.
    const std::string image = good.substr(kFirstBlock + 8); // the first image separator onwards
    const std::string head = good.substr(0, kFirstBlock);
    struct Row
    {
        const char* name;
        std::string bytes;
        int frameIndexAfter; // after the first DecodeNextFrame, which fails
    };
    // Pieces with zero bytes give their length, since a string built from the bare literal would
    // end at the first zero. The sizes promise more than follows: 0x40 announces 64 bytes before
    // three, and 0x87 a local table of 256 colours, 768 bytes, before three.
    const Row rows[] = {
        {"unknown extension label", head + "\x21\x77" + image, 0},
        {"graphic control cut short", head + "\x21\xF9\x04\x01", 0},
        {"graphic control too small", head + std::string("\x21\xF9\x02\x01\x00\x00", 6) + image, 0},
        {"sub-block runs past the data", head + "\x21\xFE\x40xyz", 0},
        {"application header cut short", head + "\x21\xFF\x0BNETSC", 0},
        {"unknown block introducer", head + "\x42" + image, 0},
        {"image descriptor cut short", head + std::string(",\0\0\x01", 4), -1},
        {"local colour table cut short", head + std::string(",\0\0\0\0\x02\0\x02\0\x87", 10) + "abc", -1},
        {"minimum code size 0", head + std::string(",\0\0\0\0\x02\0\x02\0\0\0\x01\x04\0", 14), -1},
        {"minimum code size 9", head + std::string(",\0\0\0\0\x02\0\x02\0\0\x09\x01\x04\0", 14), -1},
        // With minimum code size 2 the first 3-bit code 7 lies beyond the table's 6 codes.
        {"code beyond the table", head + std::string(",\0\0\0\0\x02\0\x02\0\0\x02\x01\x07\0", 14), 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MGifBase decoder;
        // The damage starts after the global table, so the header must still be accepted.
        ASSERT_TRUE(decoder.ParseHeader(Bytes(row.bytes), static_cast<int>(row.bytes.size())));
        EXPECT_FALSE(decoder.DecodeNextFrame());
        EXPECT_EQ(decoder.GetFrameIndex(), row.frameIndexAfter);
    }
}

TEST(MGifBaseTest, HeaderNeedsTheDescriptorAndAWholeGlobalTable)
{
    const std::string good = TwoFrames();
    struct Row
    {
        const char* name;
        std::string bytes;
        bool parses;
    };
    // A whole header here is 13 + 12 = 25 bytes, so cuts at 13 and 20 both lack table data. The
    // third row has no table flag and needs just one byte after the descriptor; that byte is the
    // trailer, so no image is required.
    const Row rows[] = {
        {"13 bytes", good.substr(0, 13), false},
        {"global table cut short", good.substr(0, 20), false},
        {"no global table, one block byte", std::string("GIF89a\x02\0\x03\0\0\0\0;", 14), true},
        {"whole file", good, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MGifBase decoder;
        EXPECT_EQ(decoder.ParseHeader(Bytes(row.bytes), static_cast<int>(row.bytes.size())), row.parses);
    }
}

} // namespace
} // namespace tovix::test
