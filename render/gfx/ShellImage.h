#pragma once

#include "platform/gdi/Gdi.h"

// Decodes JPEG, PNG or BMP bytes through the shell's image loader, which reads only files: the bytes are
// written to the first of "\Windows\img.x", "\Windows\img.x0", "\Windows\img.x1", "\Windows\img.x2" that can
// be written (replacing it; the file stays behind), one decode at a time. At a percent other than 100 the
// bitmap is scaled. Null when no file could be written, the loader refuses the data, or the scaled picture
// would be empty or larger than the loader's cap.
HBITMAP DecodeImageViaShell(const unsigned char* bytes, int length, int percent);
// The same for a picture the program carries in its own data: decoded from memory, no file written.
HBITMAP DecodeCarriedImage(const unsigned char* bytes, int length, int percent);

// Null for 100; otherwise a new bitmap of width x percent / 100 by height x percent / 100 (toward zero) with
// the source's planes and bit depth, filled by stretching the whole source. Null as well when that size is
// empty or larger than the loader's cap.
HBITMAP ScaleBitmap(HBITMAP bitmap, int percent);
