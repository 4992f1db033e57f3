/*
 * Checks the golden-file comparisons for text, bytes and pixels: the message each gives on a
 * difference, and what lands on disk when rebaselining is on. The tests write their files into a
 * TempDir of their own and look for a fragment of the failure message, not the whole of it. The
 * message tests need TOVIX_REBASELINE unset, because with it set a difference is written to the
 * golden file and passes. The last test runs its comparisons in both states, so the order of its
 * steps matters.
 */
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using tovix::test::CompareGoldenBytes;
using tovix::test::CompareGoldenPixels;
using tovix::test::CompareGoldenText;
using tovix::test::PixelView;
using tovix::test::ReadFileBytes;
using tovix::test::TempDir;
using tovix::test::WriteFileBytes;

// TOVIX_REBASELINE=1 for the scope's lifetime.
class Rebaselining
{
public:
    Rebaselining() { setenv("TOVIX_REBASELINE", "1", 1); }
    // This also runs when a failed ASSERT returns from the test early, so later tests in the
    // process start with the variable unset.
    ~Rebaselining() { unsetenv("TOVIX_REBASELINE"); }
};

TEST(Golden, TextDifferencesShowTheLinesThatDiffer)
{
    struct Row
    {
        const char* what;
        const char* golden;
        const char* actual;
        const char* message; // nullptr: the texts match
    };
    const Row rows[] = {
        {"equal", "a\nb\n", "a\nb\n", nullptr},
        {"changed middle line", "a\nb\nc\nd\n", "a\nb\nX\nd\n",
         "differs from line 3 (- golden, + actual):\n  a\n  b\n- c\n+ X"},
        {"added line", "a\nb\n", "a\nnew\nb\n", "differs from line 2 (- golden, + actual):\n  a\n+ new"},
        {"removed last line", "a\nb\n", "a\n", "differs from line 2 (- golden, + actual):\n  a\n- b"},
        {"missing line end", "a\n", "a", "differs from line 2 (- golden, + actual):\n  a\n- "},
    };
    TempDir dir;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string path = dir.File("golden.txt");
        // Each row overwrites the golden file of the row before, so a failed write has to stop the
        // test: the next comparison would read the old text.
        ASSERT_TRUE(WriteFileBytes(path, row.golden));
        const testing::AssertionResult result = CompareGoldenText(row.actual, path);
        if (!row.message)
        {
            EXPECT_TRUE(result);
            continue;
        }
        EXPECT_FALSE(result);
        // The path is part of the searched text, so the message must name the golden file right
        // before the difference.
        EXPECT_NE(std::string(result.message()).find(path + " " + row.message), std::string::npos)
            << result.message();
    }
}

TEST(Golden, ByteDifferencesShowTheFirstOffsetAndTheBytesAroundIt)
{
    TempDir dir;
    const std::string path = dir.File("golden.bin");
    // The 17 equal bytes put the difference at offset 17, while the dump starts at 16, so one
    // equal byte (61) precedes it on both lines. The sizes follow: 17 + 2 = 19 golden bytes and 17
    // + 1 = 18 actual ones.
    ASSERT_TRUE(WriteFileBytes(path, std::string(17, 'a') + "bc"));
    EXPECT_TRUE(CompareGoldenBytes(std::string(17, 'a') + "bc", path));
    const testing::AssertionResult result = CompareGoldenBytes(std::string(17, 'a') + "x", path);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message())
                  .find("differs at byte 17 (golden 19 bytes, actual 18); from byte 16:\n- golden 61 62 63\n"
                        "+ actual 61 78"),
              std::string::npos)
        << result.message();
}

TEST(Golden, PixelDifferencesShowTheSizesOrTheFirstPixel)
{
    const std::vector<std::uint32_t> golden = {1, 2, 3, 4, 5, 6};
    // With a width of 3, index 4 is column 1 of row 1, hence (1, 1). In twoOff index 2 differs as
    // well, which is (2, 0) and comes first in row order.
    const std::vector<std::uint32_t> oneOff = {1, 2, 3, 4, 9, 6};
    const std::vector<std::uint32_t> twoOff = {1, 2, 7, 4, 9, 6};
    struct Row
    {
        const char* what;
        PixelView actual;
        const char* message; // nullptr: the pictures match
    };
    const Row rows[] = {
        {"equal", {3, 2, &golden}, nullptr},
        {"one pixel",
         {3, 2, &oneOff},
         "1 pixels differ, the first at (1, 1): golden 0x00000005, actual 0x00000009"},
        {"two pixels",
         {3, 2, &twoOff},
         "2 pixels differ, the first at (2, 0): golden 0x00000003, actual 0x00000007"},
        {"other size", {2, 3, &golden}, "is 3x2, the actual picture 2x3"},
    };
    TempDir dir;
    const PixelView goldenView{3, 2, &golden};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Neither picture file exists here: the verdict and the message come from the pixel views
        // alone.
        const testing::AssertionResult result =
            CompareGoldenPixels(dir.File("actual.png"), &row.actual, dir.File("golden.png"), &goldenView);
        EXPECT_EQ(!row.message, static_cast<bool>(result));
        if (row.message)
        {
            EXPECT_NE(std::string(result.message()).find(row.message), std::string::npos) << result.message();
        }
    }
    // A null view stands for a picture that could not be read, which fails although the golden
    // view is there.
    EXPECT_FALSE(CompareGoldenPixels(dir.File("actual.png"), nullptr, dir.File("golden.png"), &goldenView));
}

TEST(Golden, RebaseliningRewritesOnlyWhatDiffersAndAMissingFileFailsWithoutIt)
{
    TempDir dir;
    const std::string text = dir.File("golden/sub/lines.txt");
    EXPECT_FALSE(CompareGoldenText("new\n", text));
    // The failed comparison must not have created the golden file, which reads as empty here.
    EXPECT_EQ(ReadFileBytes(text), "");

    const std::string actualPicture = dir.File("actual.png");
    const std::string goldenPicture = dir.File("golden.png");
    // The contents are plain words, not pictures, so that a later read tells which of the two
    // files the golden path holds.
    ASSERT_TRUE(WriteFileBytes(actualPicture, "actual encoding"));
    ASSERT_TRUE(WriteFileBytes(goldenPicture, "golden encoding"));
    const std::vector<std::uint32_t> pixels = {1, 2};
    const std::vector<std::uint32_t> others = {1, 3};
    const PixelView same{2, 1, &pixels};
    const PixelView changed{2, 1, &others};

    // From here to the end of the test differences are written instead of reported, so the check
    // of the missing file has to come before this.
    Rebaselining rebaselining;
    // The folders golden/sub do not exist yet, so this passes only if rebaselining makes them too.
    EXPECT_TRUE(CompareGoldenText("new\n", text));
    EXPECT_EQ(ReadFileBytes(text), "new\n");
    EXPECT_TRUE(CompareGoldenBytes("bytes", text));
    EXPECT_EQ(ReadFileBytes(text), "bytes");
    // Equal pixels in another encoding leave the golden picture as it is.
    EXPECT_TRUE(CompareGoldenPixels(actualPicture, &same, goldenPicture, &same));
    EXPECT_EQ(ReadFileBytes(goldenPicture), "golden encoding");
    EXPECT_TRUE(CompareGoldenPixels(actualPicture, &changed, goldenPicture, &same));
    EXPECT_EQ(ReadFileBytes(goldenPicture), "actual encoding");
    // A picture that cannot be read fails even then.
    EXPECT_FALSE(CompareGoldenPixels(actualPicture, nullptr, goldenPicture, &same));
}

} // namespace
