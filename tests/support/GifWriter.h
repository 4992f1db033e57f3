#pragma once

// A small GIF encoder for the tests: hand-made images with exactly the blocks a case needs.

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::test
{

struct GifFrameLayout
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;       // width x height, rows top-down as shown
    std::vector<std::uint32_t> localPalette; // 0x00RRGGBB; empty: the global one
    bool interlaced = false;
    bool withControl = true; // a graphic control extension before the image
    int disposal = 0;        // the method, 0 to 3
    int delay = 0;           // hundredths of a second
    int transparentIndex = -1;
};

struct GifLayout
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> globalPalette; // empty: none
    std::vector<GifFrameLayout> frames;
    bool gif87a = false;
    bool deferClear = false; // a full code table goes on without a clear code
    bool withExtras = false; // a looping application extension and a comment before the first frame
    bool withTrailer = true;
};

// The GIF file of a layout.
std::string EncodeGif(const GifLayout& layout);

// The LZW-coded indices as sub-blocks, starting with the minimum code size and ending with the terminator.
std::string EncodeImageData(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool deferClear);

// A frame of the given size whose indices come from a pattern (0 <= index < colours).
GifFrameLayout PatternFrame(int left, int top, int width, int height, int colours, int seed);

// n distinct colours.
std::vector<std::uint32_t> TestPalette(int colours, int seed);

// A one-frame, two-colour GIF of the size.
std::string GifOfSize(int width, int height);

} // namespace tovix::test
