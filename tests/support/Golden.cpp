/*
 * Compares a test's output with a stored golden file as text, bytes or decoded pixels, and
 * describes the first difference. Every mismatch, a missing golden file included, ends in one
 * function that either fails with the description or, when rebaselining, writes the actual bytes
 * over the golden file and succeeds. Text and bytes share one exact comparison and differ only in
 * how they describe a mismatch, which is worked out only once one is found.
 */
#include "tests/support/Golden.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tovix::test
{
namespace
{

constexpr size_t kShownLines = 12;
constexpr size_t kContextLines = 2;
constexpr size_t kBytesShown = 16;

bool Rebaselining()
{
    const char* rebaseline = std::getenv("TOVIX_REBASELINE");
    return rebaseline && std::string(rebaseline) == "1";
}

// Rewrites the golden file when rebaselining; otherwise fails with what was found.
::testing::AssertionResult Differs(const std::string& goldenPath, const std::string& actual,
                                   const std::string& found)
{
    // Rebaselining is asked about only after a mismatch, so matching files are never rewritten.
    if (!Rebaselining())
        return ::testing::AssertionFailure()
               << found << "\n(TOVIX_REBASELINE=1 rewrites " << goldenPath << ")";
    // An error here can be ignored because the write below then fails and is reported.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path(), ignored);
    if (!WriteFileBytes(goldenPath, actual))
        return ::testing::AssertionFailure() << "cannot rewrite " << goldenPath;
    return ::testing::AssertionSuccess();
}

// actual compared with the golden file's bytes; describe(golden) tells how they differ.
template <class Describe>
::testing::AssertionResult CompareWithFile(const std::string& actual, const std::string& goldenPath,
                                           Describe describe)
{
    // A missing file takes the same way as a difference, so rebaselining also creates new golden
    // files.
    if (!std::filesystem::is_regular_file(goldenPath))
        return Differs(goldenPath, actual, goldenPath + " is missing");
    const std::string golden = ReadFileBytes(goldenPath);
    if (actual == golden)
        return ::testing::AssertionSuccess();
    return Differs(goldenPath, actual, describe(golden));
}

// Split at each "\n"; a text that ends with one has an empty last line, so a missing line end shows too.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Shows at most kShownLines lines of [from, to), then counts the rest: 20 lines give 12 and "... 8
// more". An empty range prints nothing.
void ShowLines(std::ostream& out, const char* mark, const std::vector<std::string>& lines, size_t from,
               size_t to)
{
    for (size_t i = from; i < to && i < from + kShownLines; ++i)
        out << "\n" << mark << lines[i];
    if (to > from + kShownLines)
        out << "\n" << mark << "... " << (to - from - kShownLines) << " more";
}

// One hunk from the first line that differs to the last, with a little context before it.
std::string TextDiff(const std::string& goldenPath, const std::vector<std::string>& golden,
                     const std::vector<std::string>& actual)
{
    const size_t shorter = std::min(golden.size(), actual.size());
    size_t first = 0;
    while (first < shorter && golden[first] == actual[first])
        ++first;
    size_t common = 0; // equal lines at the end, after first
    // The bound keeps the equal end from overlapping the equal start. For golden lines a, a and
    // actual a, a, a, first is 2 and common stays 0, so the third line shows as added; without the
    // bound, the end of a range could fall before its start.
    while (common < shorter - first &&
           golden[golden.size() - 1 - common] == actual[actual.size() - 1 - common])
        ++common;
    std::ostringstream out;
    out << goldenPath << " differs from line " << (first + 1) << " (- golden, + actual):";
    // The sizes are unsigned, so subtracting without this check would wrap when the difference is
    // in the first lines.
    const size_t context = first > kContextLines ? first - kContextLines : 0;
    ShowLines(out, "  ", golden, context, first);
    ShowLines(out, "- ", golden, first, golden.size() - common);
    ShowLines(out, "+ ", actual, first, actual.size() - common);
    return out.str();
}

// Stops at the end of the bytes, so a file that ends before the row gives an empty one.
std::string HexRow(const std::string& bytes, size_t from)
{
    std::string row;
    char hex[4];
    for (size_t i = from; i < bytes.size() && i < from + kBytesShown; ++i)
    {
        // The cast keeps bytes from 0x80 up from being sign-extended to more than two digits. A
        // space, two digits and the terminator fill the buffer exactly.
        std::snprintf(hex, sizeof(hex), " %02x", static_cast<unsigned char>(bytes[i]));
        row += hex;
    }
    return row;
}

std::string Hex32(std::uint32_t value)
{
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%08x", value);
    return hex;
}

// The first byte that differs, with the row of bytes it stands in.
std::string ByteDiff(const std::string& goldenPath, const std::string& golden, const std::string& actual)
{
    // With both ends given, the search stops at the shorter input. If one file is a prefix of the
    // other, the offset is the shorter one's size.
    const auto mismatch = std::mismatch(golden.begin(), golden.end(), actual.begin(), actual.end());
    const size_t at = static_cast<size_t>(mismatch.first - golden.begin());
    // Integer division rounds down to the start of a row: byte 37 is shown in the row from 32.
    const size_t row = at / kBytesShown * kBytesShown;
    std::ostringstream out;
    out << goldenPath << " differs at byte " << at << " (golden " << golden.size() << " bytes, actual "
        << actual.size() << "); from byte " << row << ":\n- golden" << HexRow(golden, row) << "\n+ actual"
        << HexRow(actual, row);
    return out.str();
}
} // namespace

::testing::AssertionResult CompareGoldenText(const std::string& actual, const std::string& goldenPath)
{
    return CompareWithFile(actual, goldenPath,
                           [&](const std::string& golden)
                           { return TextDiff(goldenPath, Lines(golden), Lines(actual)); });
}

::testing::AssertionResult CompareGoldenBytes(const std::string& actual, const std::string& goldenPath)
{
    return CompareWithFile(actual, goldenPath,
                           [&](const std::string& golden) { return ByteDiff(goldenPath, golden, actual); });
}

::testing::AssertionResult CompareGoldenPixels(const std::string& actualPath, const PixelView* actual,
                                               const std::string& goldenPath, const PixelView* golden)
{
    // Checked before anything can be rewritten, so an unreadable picture never replaces a golden
    // file, even when rebaselining.
    if (!actual)
        return ::testing::AssertionFailure() << actualPath << " cannot be read as a picture";
    // Rebaselining stores the file's own bytes, not re-encoded pixels. Files whose bytes differ
    // but whose pixels match still pass.
    const std::string actualBytes = ReadFileBytes(actualPath);
    if (!golden)
        return Differs(goldenPath, actualBytes, goldenPath + " is missing or cannot be read as a picture");
    std::ostringstream out;
    // Sizes come first, since equal pixel data can belong to pictures of different shape, such as
    // 2x3 and 3x2.
    if (actual->width != golden->width || actual->height != golden->height)
    {
        out << goldenPath << " is " << golden->width << "x" << golden->height << ", the actual picture "
            << actual->width << "x" << actual->height;
        return Differs(goldenPath, actualBytes, out.str());
    }
    const std::vector<std::uint32_t>& want = *golden->pixels;
    const std::vector<std::uint32_t>& got = *actual->pixels;
    const auto mismatch = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
    // Both must be at their end, or a shorter pixel list would pass as a match.
    if (mismatch.first == want.end() && mismatch.second == got.end())
        return ::testing::AssertionSuccess();
    const size_t at = static_cast<size_t>(mismatch.first - want.begin());
    size_t differing = 0;
    // Pixels before the first mismatch are equal, so counting starts there; it covers only
    // positions both lists have.
    for (size_t i = at; i < want.size() && i < got.size(); ++i)
        differing += want[i] != got[i] ? 1 : 0;
    // Keeps the division below from failing on a width of 0. With a width of 100, pixel 250 is at
    // (50, 2).
    const int width = std::max(golden->width, 1);
    out << goldenPath << ": " << differing << " pixels differ, the first at (" << at % width << ", "
        << at / width << "): golden " << (at < want.size() ? Hex32(want[at]) : "none") << ", actual "
        << (at < got.size() ? Hex32(got[at]) : "none");
    return Differs(goldenPath, actualBytes, out.str());
}

} // namespace tovix::test
