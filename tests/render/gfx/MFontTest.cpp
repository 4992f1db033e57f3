/*
 * Checks font measuring, line fitting, the sharing of fonts and the order of the face list. Where
 * GDI can give the answer, the expected widths come from GDI itself, and elsewhere from the font's
 * own measuring, so the tables hold few pixel numbers tied to a face. MFont::Get hands out shared
 * fonts, which the tests use without deleting them. Everything that needs a font runs in a fixture
 * that first opens a pinned device; the face list's sorting is tested on plain names without one.
 */
#include "render/gfx/MFont.h"
#include "render/gfx/MFontFaceList.h"

#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace tovix::test
{
namespace
{

class MFontTest : public ::testing::Test
{
protected:
    void SetUp() override { OpenPinnedDevice(m_device); }

    // What GDI measures for the text in the font, on a DC of its own.
    static int GdiWidth(MFont* font, const std::u16string& text)
    {
        // A fresh DC keeps the measurement free of whatever another DC has selected. It is deleted
        // before returning, while the font stays with its owner.
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font->GetHandle());
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        DeleteDC(dc);
        return size.cx;
    }

    // A member of the fixture, so it outlasts every local object of the test body.
    TempDir m_device;
};

TEST_F(MFontTest, IdeographsCountTheCachedWidthAndOthersAreMeasured)
{
    MFont* font = MFont::Get(14, 0);
    ASSERT_GT(font->GetCjkCharWidth(), 0);
    EXPECT_EQ(font->GetCjkCharWidth(), GdiWidth(font, u"他"));
    struct Row
    {
        char16_t ch;
        bool cached;
    };
    // The cached width covers U+4E00 to U+9FA5 with both ends included. The rows test each end and
    // its neighbour outside, then a Latin and a Cyrillic letter.
    const Row rows[] = {{0x4E00, true},  {0x9FA5, true}, {0x4DFF, false},
                        {0x9FA6, false}, {u'W', false},  {u'ж', false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.ch));
        EXPECT_EQ(font->GetCharWidth(row.ch),
                  row.cached ? font->GetCjkCharWidth() : GdiWidth(font, {row.ch}));
    }
    // U+4DFF (a hexagram the pinned face draws) shows the rule: its own width is not the cached one.
    EXPECT_NE(font->GetCharWidth(0x4DFF), font->GetCjkCharWidth());
    EXPECT_EQ(font->GetCjkStringWidth(u"中文字"), 3 * font->GetCjkCharWidth());
}

TEST_F(MFontTest, MeasuredTextIsTheSumOfItsCharacters)
{
    MFont* font = MFont::Get(14, 0);
    const std::u16string text = u"Новости 新闻 news";
    int sum = 0;
    for (char16_t ch : text)
        sum += font->GetCharWidth(ch);
    SIZE size = {};
    // A count of -1 measures up to the NUL, while 0 further down measures nothing and does not
    // mean the whole text.
    font->MeasureText(size, text.c_str(), -1);
    EXPECT_EQ(size.cx, sum);
    EXPECT_EQ(size.cy, 14);
    font->MeasureString(size, CString(text.c_str()));
    EXPECT_EQ(size.cx, sum);
    font->MeasureText(size, text.c_str(), 0);
    EXPECT_EQ(size.cx, 0);
    // Latin and Cyrillic as GDI draws them: no kerning, so the sum is the run's width.
    EXPECT_EQ(font->GetCharWidth(u'A') + font->GetCharWidth(u'V'), GdiWidth(font, u"AV"));
}

// FitText takes the available width in its first argument and leaves the width of the fitted text
// there. It returns how many characters the line uses up, which can be more than the fitted text
// has: for "ab", CR, LF it returns 4 but the width of "ab" alone.
TEST_F(MFontTest, FitTextBreaksLinesAtLineEndsAndWordRuns)
{
    MFont* font = MFont::Get(14, 0);
    auto widthOf = [font](const std::u16string& text)
    {
        SIZE size = {};
        font->MeasureText(size, text.c_str(), static_cast<int>(text.size()));
        return static_cast<int>(size.cx);
    };
    struct Row
    {
        const char* name;
        std::u16string text;
        int count; // -1: up to the NUL
        int width; // available
        bool wrap;
        int expected;              // characters
        std::u16string fittedText; // whose width is answered
    };
    const std::u16string see = u"see x.y/zz";
    // Most widths are one pixel more than a prefix needs, too little for the next character. With
    // room for "see x.y", seven characters fit; wrapping goes back to the blank and returns 4, and
    // without wrapping all 7 stay. A single long word has no earlier break and keeps what fits.
    // Even a width of 0 returns 1, so a caller that advances by the result moves on, and only a
    // count of 0 returns 0.
    const Row rows[] = {
        {"CR LF belong to the first line", u"ab\r\nef", 6, 1000, false, 4, u"ab"},
        {"a lone CR ends the line", u"ab\ref", 5, 1000, false, 3, u"ab"},
        {"an LF ends the line", u"ab\nef", 5, 1000, true, 3, u"ab"},
        {"break after the blank", see, 10, widthOf(u"see x.y") + 1, true, 4, u"see "},
        {"no wrap keeps what fits", see, 10, widthOf(u"see x.y") + 1, false, 7, u"see x.y"},
        {"one long word keeps what fits", u"abcdefgh", 8, widthOf(u"abc") + 1, true, 3, u"abc"},
        {"everything fits", see, 10, 1000, true, 10, see},
        {"never looks past the count", u"x yz", 3, 1000, true, 3, u"x y"},
        {"up to the NUL", u"ab cd", -1, 1000, false, 5, u"ab cd"},
        {"a first character wider than the line", u"Wide", 4, 1, true, 1, u"W"},
        {"no width at all", u"Wide", 4, 0, false, 1, u"W"},
        {"nothing asked", u"abc", 0, 1000, true, 0, u""},
        {"ideographs", u"中文字体", 4, 2 * font->GetCjkCharWidth() + 1, true, 2, u"中文"},
        {"a word after ideographs moves whole", u"中文abcd", 6, widthOf(u"中文ab") + 1, true, 2, u"中文"},
        {"Cyrillic breaks after the blank", u"Домашняя страница", 17, widthOf(u"Домашняя страниц") + 1, true,
         9, u"Домашняя "},
        {"after a hyphen", u"сине-зелёный", 12, widthOf(u"сине-зел") + 1, true, 5, u"сине-"},
        {"Greek and accented Latin", u"αβγ déjà", 8, widthOf(u"αβγ dé") + 1, true, 4, u"αβγ "},
        {"one long Cyrillic word keeps what fits", u"абвгдеж", 7, widthOf(u"абв") + 1, true, 3, u"абв"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A copy, because the call overwrites it and the table is const.
        int width = row.width;
        EXPECT_EQ(font->FitText(width, row.text.c_str(), row.count, row.wrap), row.expected);
        EXPECT_EQ(width, widthOf(row.fittedText));
    }
}

TEST_F(MFontTest, WrappedTextGrowsByTwoOnEverySideAndCountsTheTopOnce)
{
    MFont* font = MFont::Get(14, 0);
    const std::u16string text = u"several words that wrap over lines";
    // DT_CALCRECT draws nothing and only moves the rectangle's edges to enclose the wrapped text.
    // The top is 30 and not 0, so a bottom with the top added twice would be wrong by 30.
    RECT expected = {7, 30, 90, 30};
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font->GetHandle());
    DrawTextW(dc, text.c_str(), -1, &expected, DT_CALCRECT | DT_WORDBREAK);
    DeleteDC(dc);
    ASSERT_GT(expected.bottom - expected.top, 14); // more than one line

    RECT rect = {7, 30, 90, 30};
    font->MeasureWrappedText(rect, text.c_str(), -1);
    EXPECT_EQ(rect.left, expected.left - 2);
    EXPECT_EQ(rect.top, expected.top - 2);
    EXPECT_EQ(rect.right, expected.right + 2);
    EXPECT_EQ(rect.bottom, expected.bottom + 2);
}

TEST_F(MFontTest, OneFontPerSizeFaceAndStyle)
{
    MFont* plain = MFont::Get(15, 0);
    EXPECT_EQ(MFont::Get(15, 0), plain);
    // Without the masking, stray bits would make a second font that looks the same as the first.
    EXPECT_EQ(MFont::Get(15, 0x00000F00), plain); // bits outside the style bits are dropped
    MFont* bold = MFont::Get(15, MFont::kBold);
    EXPECT_NE(bold, plain);
    EXPECT_EQ(bold->GetStyle(), MFont::kBold);
    EXPECT_EQ(bold->GetHeight(), 15);
    // Not strictly greater, as a face may give its bold letters the same width.
    EXPECT_GE(bold->GetCharWidth(u'm'), plain->GetCharWidth(u'm'));
}

TEST_F(MFontTest, AFaceIndexPastTheListFallsBackToTheFirstFace)
{
    const int faces = MFontFaceList::GetInstance().GetCount();
    // Counted from the real list, so the index is past its end however many faces are installed.
    MFont::SetFaceIndex(faces + 3);
    MFont* font = MFont::Get(17, 0);
    // Read after Get, so the test does not depend on which of the two calls corrects the index.
    // The index is static, and ending at 0 leaves the first face for the tests that follow in the
    // same process.
    EXPECT_EQ(MFont::GetFaceIndex(), 0);
    EXPECT_EQ(font->GetHeight(), 17);
    EXPECT_EQ(font->GetCharWidth(u'x'), MFont::Get(17, 0)->GetCharWidth(u'x'));
}

TEST(MFontFaceList, FacesAreSortedWithThePreferredFaceFirst)
{
    struct Row
    {
        const char* name;
        std::vector<const char16_t*> faces;
        const char16_t* systemFace;
        std::vector<const char16_t*> arranged;
    };
    // Both preferences can apply at once: in the second row songti goes before the system face
    // Noto, and DejaVu Sans follows although it sorts before Noto. The other faces keep their
    // sorted order.
    const Row rows[] = {
        {"sorted", {u"Noto", u"DejaVu Sans", u"WenQuanYi"}, u"", {u"DejaVu Sans", u"Noto", u"WenQuanYi"}},
        {"songti first", {u"Noto", u"宋体", u"DejaVu Sans"}, u"Noto", {u"宋体", u"Noto", u"DejaVu Sans"}},
        {"the system face first",
         {u"WenQuanYi", u"DejaVu Sans", u"Noto"},
         u"Noto",
         {u"Noto", u"DejaVu Sans", u"WenQuanYi"}},
        {"an unknown system face changes nothing", {u"B", u"A"}, u"Z", {u"A", u"B"}},
        {"empty", {}, u"A", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<CString> faces(row.faces.begin(), row.faces.end());
        MFontFaceList::Arrange(faces, CString(row.systemFace));
        ASSERT_EQ(faces.size(), row.arranged.size());
        for (size_t i = 0; i < faces.size(); ++i)
            EXPECT_EQ(faces[i], CString(row.arranged[i])) << i;
    }
}

// Gives the thread test a suite name of its own, with the same device set-up, so that a filter can
// run it alone.
class MFontThreads : public MFontTest
{
};

TEST_F(MFontThreads, ThreadsGetAndMeasureTheSameFonts)
{
    std::vector<std::thread> threads;
    // Sized before any thread starts and never resized. Each thread writes only its own element,
    // so the vectors need no lock.
    std::vector<MFont*> got(8, nullptr);
    std::vector<int> widths(8, 0);
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                // No other test in this file asks for 21 pixels in italic, so the threads may
                // compete to create the font and not just to look it up.
                got[i] = MFont::Get(21, MFont::kItalic);
                SIZE size = {};
                for (int repeat = 0; repeat < 200; ++repeat)
                    got[i]->MeasureText(size, u"Новости news 新闻", -1);
                widths[i] = size.cx;
            });
    }
    // All threads have to be finished before the results are read. One distinct pointer and one
    // distinct width then mean that all eight threads got the same font and measured alike.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<MFont*>(got.begin(), got.end()).size(), 1u);
    EXPECT_EQ(std::set<int>(widths.begin(), widths.end()).size(), 1u);
}

} // namespace
} // namespace tovix::test
