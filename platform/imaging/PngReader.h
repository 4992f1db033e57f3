#pragma once

// Reads PNG files on the host back: golden pictures and snapshots compared pixel for pixel.

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::imaging
{

// A picture as 0xAARRGGBB pixels, rows top-down and width pixels apart.
struct HostPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Reads any PNG (palette, grey, 16-bit and interlaced included) with its alpha as stored (0xFF where it has
// none). false when the file is missing, is not a whole PNG or holds more than the loader's pixel cap.
bool ReadPng(const std::string& hostPath, HostPicture& picture);

} // namespace tovix::imaging
