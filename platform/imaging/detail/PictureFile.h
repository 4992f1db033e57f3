#pragma once

// Inside the image loader: a picture file on the phone read and decoded by the format its bytes show.

#include "platform/imaging/detail/DecodedImage.h"
#include "platform/win/WinTypes.h"

namespace tovix::imaging
{

// Decodes PNG (flattened onto white), JPEG or BMP data, told apart by its first bytes.
DecodeResult DecodePicture(const std::uint8_t* data, std::size_t size, DecodedImage& image);

// Decodes the bytes as a picture file's; a Partial picture counts as read. false with the last error set as
// SHLoadImageFile documents.
bool TakePicture(const std::uint8_t* data, std::size_t size, DecodedImage& image);
// Reads the file at a phone path and decodes it. A Partial picture counts as read. false with the last error
// set as SHLoadImageFile documents.
bool LoadPicture(LPCTSTR fileName, DecodedImage& image);

} // namespace tovix::imaging
