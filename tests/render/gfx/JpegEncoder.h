#pragma once

// Real JPEG files for the image tests, encoded by libjpeg (the reference the shell's loader is not built on
// in the program itself).

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::test
{

// width x height pixels 0x00RRGGBB, rows top-down, as a baseline (or progressive) JPEG at quality 95.
std::string EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, bool progressive);

} // namespace tovix::test
