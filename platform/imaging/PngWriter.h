#pragma once

// PNG files on the host: screen snapshots, golden pictures and the probe's output.

#include <cstdint>
#include <string>

namespace tovix::imaging
{

// Writes width x height pixels, rows top-down and `stride` pixels apart (stride >= width), as an 8-bit RGBA
// PNG when withAlpha (pixels 0xAARRGGBB) or an 8-bit RGB one (pixels 0x00RRGGBB, the high byte ignored). The
// file is written beside its name and renamed into place, so no reader sees half a picture. false when a size
// is not positive, the stride is short or the file cannot be written (nothing is then left behind).
bool WritePng(const std::string& hostPath, const std::uint32_t* pixels, int width, int height, int stride,
              bool withAlpha);

} // namespace tovix::imaging
