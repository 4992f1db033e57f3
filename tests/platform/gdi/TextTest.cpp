/*
 * Checks text output and measuring against each other: font heights, advances, fallback faces,
 * made-up bold and italic, the listing of faces, backgrounds, line decorations and the use of one
 * font from many threads. Most tests make a font with MakeFont and measure it through a Measurer,
 * or draw on MemoryCanvas and read the pixels back. Expected widths come from other measurements,
 * not from fixed numbers, but the face names must match the pinned fonts the test program loads at
 * its start.
 */
#include "platform/gdi/Gdi.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::MemoryCanvas;

// A positive height asks for the cell, a negative one for the em. The name has to leave room for a
// terminator in lfFaceName, which the zeroed structure supplies. The caller deletes the font.
HFONT MakeFont(int height, const char16_t* face = u"DejaVu Sans", LONG weight = FW_NORMAL, BYTE italic = 0)
{
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    logFont.lfItalic = italic;
    std::u16string name(face);
    std::copy(name.begin(), name.end(), logFont.lfFaceName);
    return CreateFontIndirectW(&logFont);
}

// A memory DC with the font selected, for measuring.
class Measurer
{
public:
    // m_dc is declared first and so exists when the font is selected into it. The font stays the
    // caller's; Measurer never deletes it.
    explicit Measurer(HFONT font) : m_dc(CreateCompatibleDC(nullptr)), m_previous(SelectObject(m_dc, font)) {}
    ~Measurer()
    {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    SIZE Extent(const std::u16string& text) const
    {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

TEST(Text, TheCellHeightIsTheHeightAskedFor)
{
    for (const int height : {9, 13, 14, 16, 28, 40})
    {
        SCOPED_TRACE(height);
        HFONT font = MakeFont(height);
        Measurer measurer(font);
        TEXTMETRICW metrics{};
        ASSERT_EQ(GetTextMetricsW(measurer.Dc(), &metrics), TRUE);
        EXPECT_EQ(metrics.tmHeight, height);
        EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, height);
        // The cell is higher than the em, so asking for a cell of 16 gives smaller letters than
        // asking for an em of 16 as below.
        EXPECT_GT(metrics.tmInternalLeading, 0);
        EXPECT_EQ(measurer.Extent(u"Меню").cy, height);
        // An empty text has no width.
        EXPECT_EQ(measurer.Extent(u"").cx, 0);
        DeleteObject(font);
    }
    HFONT em = MakeFont(-16);
    Measurer measurer(em);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measurer.Dc(), &metrics);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 16); // a negative height is the em
    DeleteObject(em);
}

// Each character drawn alone at the offset measuring gives it makes the same picture as the whole string.
TEST(Text, MeasuredAdvancesAreWhereTheGlyphsAreDrawn)
{
    // Latin, Cyrillic, and Chinese mixed with Latin, which brings in the fallback face. No
    // character here needs a surrogate pair, so drawing unit by unit below never splits one.
    const std::u16string texts[] = {u"Wavy fjord quilt, 0123!", u"Съешь же ещё этих булок",
                                    u"我们的浏览器 ok 中文"};
    for (const LONG weight : {FW_NORMAL, FW_BOLD})
    {
        HFONT font = MakeFont(16, u"DejaVu Sans", weight);
        for (const std::u16string& text : texts)
        {
            SCOPED_TRACE(std::to_string(weight) + " " + std::to_string(text.size()));
            MemoryCanvas whole(400, 20);
            MemoryCanvas pieces(400, 20);
            for (HDC dc : {whole.Dc(), pieces.Dc()})
            {
                SelectObject(dc, font);
                // With an opaque background, each piece would paint its cell over what the piece
                // before it left there.
                SetBkMode(dc, TRANSPARENT);
            }
            ASSERT_EQ(TextOutW(whole.Dc(), 2, 1, text.c_str(), static_cast<int>(text.size())), TRUE);
            std::vector<int> extents(text.size());
            SIZE size{};
            // No fit is asked for, so the limit of 0 does not cut the extents short.
            GetTextExtentExPointW(whole.Dc(), text.c_str(), static_cast<int>(text.size()), 0, nullptr,
                                  extents.data(), &size);
            // extents[i] is the width of the first i + 1 units, so unit i starts at extents[i -
            // 1]. With advances of 10 and 7 the extents are 10 and 17, and the third unit is drawn
            // at 2 + 17.
            for (std::size_t i = 0; i < text.size(); ++i)
                TextOutW(pieces.Dc(), 2 + (i ? extents[i - 1] : 0), 1, &text[i], 1);
            EXPECT_EQ(whole.Pixels(), pieces.Pixels());
            EXPECT_EQ(size.cx, extents.back());
            const RECT ink = tovix::test::InkBox(whole);
            EXPECT_GE(ink.left, 2);
            EXPECT_LE(ink.right, 2 + size.cx + 2); // a glyph may overhang its advance a little
            // The font is taken out of both canvases, as it is used again for the next text and
            // deleted after the last.
            SelectObject(whole.Dc(), GetStockObject(SYSTEM_FONT));
            SelectObject(pieces.Dc(), GetStockObject(SYSTEM_FONT));
        }
        DeleteObject(font);
    }
}

TEST(Text, CharactersTheFaceLacksComeFromTheFallbackFaceAtTheSameHeight)
{
    HFONT latin = MakeFont(16, u"DejaVu Sans");
    HFONT chinese = MakeFont(16, u"WenQuanYi Micro Hei");
    HFONT unknown = MakeFont(16, u"No Such Face");
    Measurer inLatin(latin);
    Measurer inChinese(chinese);
    Measurer inUnknown(unknown);
    // Equal widths show that the face without the character measures it with the other one's
    // glyph, at the same height.
    EXPECT_EQ(inLatin.Extent(u"我").cx, inChinese.Extent(u"我").cx);
    EXPECT_GT(inLatin.Extent(u"我").cx, inLatin.Extent(u"a").cx);
    EXPECT_NE(inLatin.Extent(u"abc").cx, inChinese.Extent(u"abc").cx); // WenQuanYi has Latin of its own
    EXPECT_EQ(inUnknown.Extent(u"abc").cx, inLatin.Extent(u"abc").cx); // an unknown name gets the default
    EXPECT_EQ(inLatin.Extent(u"\r\n\t").cx, 0);                        // control characters take no room
    DeleteObject(latin);
    DeleteObject(chinese);
    DeleteObject(unknown);
}

TEST(Text, AFaceWithoutABoldFileIsMadeBoldOnePixelWiderPerCharacter)
{
    HFONT regular = MakeFont(16, u"WenQuanYi Micro Hei");
    HFONT bold = MakeFont(16, u"WenQuanYi Micro Hei", FW_BOLD);
    HFONT italic = MakeFont(16, u"WenQuanYi Micro Hei", FW_NORMAL, 1);
    Measurer a(regular);
    Measurer b(bold);
    Measurer c(italic);
    // Four characters, each one pixel wider; the Chinese one gains no more than a Latin one.
    EXPECT_EQ(b.Extent(u"abc中").cx, a.Extent(u"abc中").cx + 4);
    EXPECT_EQ(c.Extent(u"abc中").cx, a.Extent(u"abc中").cx); // slanting keeps the advances
    DeleteObject(regular);
    DeleteObject(bold);
    DeleteObject(italic);
}

TEST(Text, ExtentsAndFitCountUnitsFromTheStart)
{
    HFONT font = MakeFont(16);
    Measurer measurer(font);
    // Five units: a, b, the two halves of the pair, and c. extents[2] already holds the whole
    // pair, extents[3] repeats it, and extents[4] is the total.
    const std::u16string text = u"ab\U0001F600c"; // a surrogate pair takes its advance on its first unit
    std::vector<int> extents(text.size());
    // A value no count can have, so the check below shows that the call wrote its answer.
    int fit = -1;
    SIZE size{};
    const int ab = measurer.Extent(u"ab").cx;
    // The limit is exactly the width of "ab", so a text as wide as the limit still counts as
    // fitting.
    ASSERT_EQ(GetTextExtentExPointW(measurer.Dc(), text.c_str(), static_cast<int>(text.size()), ab, &fit,
                                    extents.data(), &size),
              TRUE);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(extents[1], ab);
    EXPECT_EQ(extents[3], extents[2]);
    EXPECT_EQ(size.cx, extents[4]);
    // A negative length is refused here; it does not stand for text up to its terminator.
    EXPECT_EQ(GetTextExtentExPointW(measurer.Dc(), text.c_str(), -1, 0, nullptr, nullptr, &size), FALSE);
    DeleteObject(font);
}

TEST(Text, FacesAreListedSortedAndTheSameEachTime)
{
    // The callback captures nothing, so that it can be passed as a plain function pointer; the
    // vector to fill travels through the LPARAM. Without a family each one is listed once, with a
    // name each of its styles, which is why bold is marked.
    auto list = [](const char16_t* family)
    {
        std::vector<std::u16string> names;
        EnumFontFamiliesW(
            nullptr, family,
            [](const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD type, LPARAM data)
            {
                auto* out = reinterpret_cast<std::vector<std::u16string>*>(data);
                out->push_back(std::u16string(logFont->lfFaceName) +
                               (logFont->lfWeight >= FW_BOLD ? u" bold" : u""));
                EXPECT_EQ(metrics->tmHeight, logFont->lfHeight);
                EXPECT_EQ(type, TRUETYPE_FONTTYPE);
                // Any answer but 0 asks for the next face.
                return 1;
            },
            reinterpret_cast<LPARAM>(&names));
        return names;
    };
    const std::vector<std::u16string> faces = list(nullptr);
    // The exact list for the pinned fonts; a change to that set has to be followed here.
    EXPECT_EQ(faces, (std::vector<std::u16string>{u"DejaVu Sans", u"WenQuanYi Micro Hei",
                                                  u"WenQuanYi Micro Hei Mono"}));
    EXPECT_EQ(list(nullptr), faces);
    // The family is found whatever the case of its name, and now the bold style appears as well.
    EXPECT_EQ(list(u"dejavu sans"), (std::vector<std::u16string>{u"DejaVu Sans", u"DejaVu Sans bold"}));
    EXPECT_TRUE(list(u"Arial").empty());

    int calls = 0;
    const int answer = EnumFontFamiliesW(
        nullptr, nullptr,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data)
        {
            ++*reinterpret_cast<int*>(data);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls));
    // The listing returns the callback's last answer.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(calls, 1); // a 0 answer stops the listing
}

TEST(Text, OpaqueTextFillsItsCellsAndTransparentTextLeavesThem)
{
    HFONT font = MakeFont(14);
    for (const int mode : {OPAQUE, TRANSPARENT})
    {
        SCOPED_TRACE(mode);
        // Blue canvas, green background and red text: the colour of a pixel tells which of them
        // painted it.
        MemoryCanvas canvas(40, 20, RGB(0, 0, 255));
        SelectObject(canvas.Dc(), font);
        SetBkMode(canvas.Dc(), mode);
        SetBkColor(canvas.Dc(), RGB(0, 255, 0));
        SetTextColor(canvas.Dc(), RGB(255, 0, 0));
        TextOutW(canvas.Dc(), 3, 2, u"ii", 2);
        Measurer measurer(font);
        const SIZE size = measurer.Extent(u"ii");
        EXPECT_EQ(canvas.At(3, 2), mode == OPAQUE ? RGB(0, 255, 0) : RGB(0, 0, 255)); // the cell's corner
        // The cell covers columns 3 to 3 + cx - 1 and rows 2 to 2 + cy - 1, so these two points
        // are the first ones outside.
        EXPECT_EQ(canvas.At(3 + size.cx, 2), RGB(0, 0, 255));                         // past the cell
        EXPECT_EQ(canvas.At(3, 2 + size.cy), RGB(0, 0, 255));
        SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(font);
}

TEST(Text, UnderlineAndStrikeOutAreLinesOfTheTextColourAcrossTheRun)
{
    struct Row
    {
        const char* name;
        BYTE underline;
        BYTE strikeOut;
    };
    const Row rows[] = {{"underline", 1, 0}, {"strike-out", 0, 1}};
    HFONT plainFont = MakeFont(20);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        LOGFONTW logFont{};
        // Takes over the plain font's description, so that the two fonts differ only in the line.
        GetObjectW(plainFont, sizeof(logFont), &logFont);
        logFont.lfUnderline = row.underline;
        logFont.lfStrikeOut = row.strikeOut;
        HFONT lined = CreateFontIndirectW(&logFont);
        MemoryCanvas plain(80, 24);
        MemoryCanvas marked(80, 24);
        SelectObject(plain.Dc(), plainFont);
        SelectObject(marked.Dc(), lined);
        TextOutW(plain.Dc(), 0, 0, u"a b", 3);
        TextOutW(marked.Dc(), 0, 0, u"a b", 3);
        SIZE size{};
        GetTextExtentPoint32W(marked.Dc(), u"a b", 3, &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(marked.Dc(), &metrics);
        // Looks for the line by its shape. A row of glyph pixels alone cannot be black across the
        // whole run because of the blank between the letters.
        int fullRows = 0;
        for (int y = 0; y < 24; ++y)
        {
            int inked = 0;
            for (int x = 0; x < 80; ++x)
                inked += marked.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
            if (inked == size.cx) // the whole run, blank included, and nothing past it
            {
                ++fullRows;
                // With an ascent of 16, an underline may start at row 16 and a strike-out must end
                // by row 15.
                EXPECT_EQ(row.underline ? y > metrics.tmAscent - 1 : y < metrics.tmAscent, true) << y;
            }
        }
        // Without this the check in the loop would pass unnoticed if no line were drawn at all.
        EXPECT_GE(fullRows, 1);
        SelectObject(plain.Dc(), GetStockObject(SYSTEM_FONT));
        SelectObject(marked.Dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(lined);
    }
    DeleteObject(plainFont);
}

TEST(Text, ExtTextOutFillsAndClipsToItsRectangleAndTakesGivenAdvances)
{
    HFONT font = MakeFont(16);
    MemoryCanvas canvas(60, 20, RGB(0, 0, 255));
    SelectObject(canvas.Dc(), font);
    SetBkColor(canvas.Dc(), RGB(0, 255, 0));
    SetBkMode(canvas.Dc(), TRANSPARENT);
    const RECT rect{10, 2, 20, 12};
    // Blanks leave no ink, so anything painted is the rectangle's fill. ETO_OPAQUE fills it
    // although the background mode is TRANSPARENT.
    ExtTextOutW(canvas.Dc(), 0, 0, ETO_OPAQUE, &rect, u"  ", 2, nullptr);
    // Measured against the blue of the canvas, the box holds whatever the fill changed.
    const RECT filled = tovix::test::InkBox(canvas, RGB(0, 0, 255));
    EXPECT_TRUE(EqualRect(&filled, &rect));
    EXPECT_EQ(canvas.At(10, 2), RGB(0, 255, 0));
    // The green has to go, or it would count as ink in the clipping check.
    canvas.Fill(RGB(0, 0, 255));
    ExtTextOutW(canvas.Dc(), 0, 0, ETO_CLIPPED, &rect, u"WWWW", 4, nullptr);
    const RECT ink = tovix::test::InkBox(canvas, RGB(0, 0, 255));
    // The text starts at (0, 0), left of and above the rectangle, and runs past its right side;
    // ink up to 20 shows a cut at the edge.
    EXPECT_TRUE(ink.left >= 10 && ink.top >= 2 && ink.right == 20 && ink.bottom <= 12);

    MemoryCanvas spaced(60, 20);
    MemoryCanvas apart(60, 20);
    SelectObject(spaced.Dc(), font);
    SelectObject(apart.Dc(), font);
    // The first advance puts b at 1 + 20 = 21, where the other canvas draws it. The second follows
    // the last character and moves nothing.
    const int advances[] = {20, 5};
    ExtTextOutW(spaced.Dc(), 1, 1, 0, nullptr, u"ab", 2, advances);
    TextOutW(apart.Dc(), 1, 1, u"a", 1);
    TextOutW(apart.Dc(), 21, 1, u"b", 1);
    EXPECT_EQ(tovix::test::InkBox(spaced).left, tovix::test::InkBox(apart).left);
    EXPECT_EQ(spaced.Picture(), apart.Picture());
    for (HDC dc : {canvas.Dc(), spaced.Dc(), apart.Dc()})
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, TheSystemFontGrowsWithTheDevicesDpi)
{
    LOGFONTW logFont{};
    // Twice the 96 dpi of the second half, so the height doubles from 14 to 28. The stock font is
    // asked for again after each change, and 96 is what stays set for later tests.
    ASSERT_TRUE(tovix::profile::SetString("screen", "dpi", "192"));
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(logFont), &logFont);
    EXPECT_EQ(logFont.lfHeight, 28);
    ASSERT_TRUE(tovix::profile::SetString("screen", "dpi", "96"));
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(logFont), &logFont);
    EXPECT_EQ(logFont.lfHeight, 14);
    HFONT tooTall = MakeFont(5000);
    Measurer measurer(tooTall);
    SIZE size{};
    GetTextExtentPoint32W(measurer.Dc(), u"x", 1, &size);
    // A height of 5000 is held to 1024.
    EXPECT_EQ(size.cy, 1024);
    DeleteObject(tooTall);
}

// Loading threads measure while the UI thread draws: every thread sees the same widths.
TEST(TextThreads, FontsMeasureTheSameFromManyThreadsAtOnce)
{
    HFONT font = MakeFont(15);
    const std::u16string samples[] = {u"Hello, world", u"Привет, мир", u"你好，世界", u"mixed 混合 текст"};
    std::vector<int> expected;
    {
        // Measured with a second font of the same description, so the shared one has not been
        // measured yet when the threads start on it.
        HFONT reference = MakeFont(15);
        Measurer measurer(reference);
        for (const std::u16string& sample : samples)
            expected.push_back(measurer.Extent(sample).cx);
        DeleteObject(reference);
    }
    std::vector<std::thread> threads;
    // One counter per thread: no two threads write the same element, so no lock is needed, and
    // they are read after the join.
    std::vector<int> mismatches(6, 0);
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                Measurer measurer(font); // each thread its own DC, all on one font
                MemoryCanvas canvas(200, 20);
                SelectObject(canvas.Dc(), font);
                for (int round = 0; round < 50; ++round)
                {
                    for (std::size_t i = 0; i < std::size(samples); ++i)
                    {
                        if (measurer.Extent(samples[i]).cx != expected[i])
                            ++mismatches[t];
                        // One thread also draws with the shared font while all six measure.
                        if (t == 0)
                            TextOutW(canvas.Dc(), 0, 0, samples[i].c_str(),
                                     static_cast<int>(samples[i].size()));
                    }
                }
                SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
            });
    }
    // All threads must be done before the counters are compared and the font they share is
    // deleted.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(6, 0));
    DeleteObject(font);
}

} // namespace
