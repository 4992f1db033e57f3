#pragma once

// Golden files: what a test makes, compared with a file of its test folder's golden/ (tests/shell/golden/).
// With TOVIX_REBASELINE=1 in the environment the file is rewritten instead and the comparison passes; read
// that diff like code before committing it.
//
//     EXPECT_TRUE(MatchesGoldenText(lines, "sheet.rules.txt"));
//     EXPECT_TRUE(MatchesGoldenPicture(shotPath, "page.png", tovix::imaging::ReadPng));

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::test
{

// The pixels of a decoded picture: width x height, rows top-down, one 32-bit value a pixel.
struct PixelView
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t>* pixels = nullptr;
};

// The comparisons on a golden file by its host path, for the wrappers below.
::testing::AssertionResult CompareGoldenText(const std::string& actual, const std::string& goldenPath);
::testing::AssertionResult CompareGoldenBytes(const std::string& actual, const std::string& goldenPath);
// Both pictures decoded (a null view: that file could not be decoded); rebaselining copies the actual file.
::testing::AssertionResult CompareGoldenPixels(const std::string& actualPath, const PixelView* actual,
                                               const std::string& goldenPath, const PixelView* golden);

#ifdef TOVIX_GOLDEN_DIR // set by tovix_test for a test folder that has a golden/ folder

// The host path of golden/name.
inline std::string GoldenPath(const std::string& name)
{
    return std::string(TOVIX_GOLDEN_DIR) + "/" + name;
}

// Text compared line by line; a failure shows the lines that differ, the golden ones as "-" and the actual
// ones as "+".
inline ::testing::AssertionResult MatchesGoldenText(const std::string& actual, const std::string& name)
{
    return CompareGoldenText(actual, GoldenPath(name));
}

// Bytes compared exactly (records, wire formats, encoded pictures); a failure shows the first offset that
// differs with the bytes around it.
inline ::testing::AssertionResult MatchesGoldenBytes(const std::string& actual, const std::string& name)
{
    return CompareGoldenBytes(actual, GoldenPath(name));
}

// The picture in the file actualPath compared pixel for pixel with golden/name, both decoded by read, which
// fills a picture with width, height and pixels (tovix::imaging::ReadPng and its HostPicture); a failure
// shows the sizes or the first pixel that differs.
template <class Picture>
::testing::AssertionResult MatchesGoldenPicture(const std::string& actualPath, const std::string& name,
                                                bool (*read)(const std::string& path, Picture& picture))
{
    Picture actual;
    Picture golden;
    const bool actualRead = read(actualPath, actual);
    const bool goldenRead = read(GoldenPath(name), golden);
    const PixelView actualView{actual.width, actual.height, &actual.pixels};
    const PixelView goldenView{golden.width, golden.height, &golden.pixels};
    return CompareGoldenPixels(actualPath, actualRead ? &actualView : nullptr, GoldenPath(name),
                               goldenRead ? &goldenView : nullptr);
}

#endif

} // namespace tovix::test
