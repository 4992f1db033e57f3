#pragma once

// The shell's image loader (AYGSHELL): a picture file on the phone to a bitmap. PNG, JPEG (baseline and
// progressive; grey, colour and CMYK) and BMP (1, 4, 8, 16, 24 and 32 bits a pixel, BI_RGB or BI_BITFIELDS,
// rows bottom-up or top-down) are read; the format is told by the file's first bytes, not by its name.

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>

namespace tovix::imaging
{

// No picture is decoded whose width x height exceeds this (64 MiB of 32-bit pixels): the size is checked from
// the file's header, before any pixel memory is taken, so a small file cannot claim a huge picture.
constexpr std::int64_t kMaxDecodedPixels = 16 * 1024 * 1024;
// Files longer than this are not read at all.
constexpr std::int64_t kMaxImageFileBytes = 64 * 1024 * 1024;

} // namespace tovix::imaging

// Decodes the file at a phone path into a 32-bpp top-down DIB section (pixels 0x00RRGGBB) of the picture's
// size; GetObject tells its size, DeleteObject frees it. A PNG's transparency is blended onto white. A file
// whose data breaks off after a whole header gives the rows decoded before the break (white below them for
// PNG and BMP). NULL when the file cannot be opened (the file system's error), is longer than
// kMaxImageFileBytes or the picture larger than kMaxDecodedPixels (ERROR_NOT_ENOUGH_MEMORY), or is no picture
// of these formats or has a broken header (ERROR_INVALID_DATA).
HBITMAP SHLoadImageFile(LPCTSTR fileName);

namespace tovix::imaging
{

// As SHLoadImageFile, for picture bytes in memory: the pictures the program carries in its own data, which no
// file needs to hold. NULL with ERROR_NOT_ENOUGH_MEMORY for more than kMaxImageFileBytes bytes.
HBITMAP LoadImageBytes(const std::uint8_t* bytes, std::size_t length);

} // namespace tovix::imaging
