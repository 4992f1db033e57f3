#pragma once

// Inside the image loader: JPEG through libjpeg-turbo.

#include "platform/imaging/detail/DecodedImage.h"

namespace tovix::imaging
{

// true when the data starts with a start-of-image marker and another marker.
bool IsJpegFile(const std::uint8_t* data, std::size_t size);

// Decodes baseline and progressive JPEG (grey, YCbCr, RGB, CMYK and YCCK) into opaque pixels. Data that
// breaks off after the header gives what libjpeg makes of the scans so far (the missing part grey).
DecodeResult DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& image);

} // namespace tovix::imaging
