#pragma once

// The font files tests pin so that text measures the same on every machine (scripts/setup installs them):
// write PinnedFontFiles() as the device profile's [fonts] files, then call tovix::gdi::ReloadFonts().

#include <string>

namespace tovix::test
{

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char* const kWenQuanYiMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// DejaVu Sans (regular and bold) for Latin and Cyrillic, WenQuanYi Micro Hei for Chinese.
inline std::string PinnedFontFiles()
{
    return std::string(kDejaVuSans) + "," + kDejaVuSansBold + "," + kWenQuanYiMicroHei;
}

} // namespace tovix::test
