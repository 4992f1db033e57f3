#pragma once

// Inside the image loader: PNG through libpng.

#include "platform/imaging/detail/DecodedImage.h"

namespace tovix::imaging
{

// true when the data starts with the PNG signature.
bool IsPngData(const std::uint8_t* data, std::size_t size);

// Decodes any PNG (palette, grey, 16-bit, interlaced, with tRNS) into 8-bit channels. Pixels not reached
// when the data breaks off are 0 (transparent black; white once flattened).
DecodeResult DecodePng(const std::uint8_t* data, std::size_t size, AlphaMode alpha, DecodedImage& image);

} // namespace tovix::imaging
