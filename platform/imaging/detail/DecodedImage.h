#pragma once

// Inside the image loader: a decoded picture and how far its decoding got.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovix::imaging
{

// Pixels 0xAARRGGBB, rows top-down and width pixels apart.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

enum class DecodeResult
{
    Complete,
    Partial,  // the data broke off or went bad after a whole header: the rows decoded so far are kept
    TooLarge, // the header claims more than kMaxDecodedPixels, or memory ran out
    Invalid,  // not this format, or a broken header
};

// What a decoder does with transparency.
enum class AlphaMode
{
    Keep,           // as stored
    FlattenOnWhite, // blended onto white, every pixel then opaque
};

// Blends 0xAARRGGBB onto white: opaque 0xFF000000 | RRGGBB.
std::uint32_t FlattenOnWhite(std::uint32_t pixel);

// Allocates width x height pixels of one value: TooLarge when the size passes the cap or memory runs out,
// Complete otherwise.
DecodeResult AllocatePixels(DecodedImage& image, int width, int height, std::uint32_t fill);

} // namespace tovix::imaging
