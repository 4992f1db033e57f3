#pragma once

// Inside the image loader: Windows bitmaps, read here.

#include "platform/imaging/detail/DecodedImage.h"

namespace tovix::imaging
{

// true when the data starts with "BM".
bool IsBmpFile(const std::uint8_t* data, std::size_t size);

// Decodes a BMP with a core (12-byte) or info (40-byte and later) header: 1, 4 and 8 bits a pixel through its
// colour table (an index past the table is black), 16 and 32 bits as BI_RGB (5-5-5, and 8-8-8 with the top
// byte unused) or BI_BITFIELDS, 24 bits as BI_RGB; rows bottom-up or top-down. Run-length and embedded
// JPEG or PNG compression are Invalid. Rows the data does not hold stay white.
DecodeResult DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& image);

} // namespace tovix::imaging
