/*
 * Checks a list control's text fitting, row layout and column width against measurements made with
 * the system font. Text widths come from GDI directly, and drawn rows are compared pixel by pixel
 * with a reference bitmap. Expected positions are computed from the row height or the list's size,
 * so a changed layout proportion in the control must be changed here too.
 */
#include "shell/dialogs/CListCtrlEx.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "tests/shell/dialogs/ListKit.h"

#include <cstdint>
#include <vector>

namespace tovix::test
{
namespace
{

const std::u16string kCut = u"\uFF0E\uFF0E\uFF0E";

class ListCtrlEx : public ListKit
{
protected:
    int Width(const std::u16string& text)
    {
        // Must measure with the font the list uses, or the limits tested below would not match the
        // control's own line breaks.
        const HDC dc = GetDC(list.GetSafeHwnd());
        const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        return size.cx;
    }

    // The list's pixels in `rect`, less its last line (the row's separator), against the text drawn alone
    // (DT_NOPREFIX) in the list's font and colours.
    void ExpectTextShown(const std::u16string& text, RECT rect, UINT format)
    {
        std::vector<std::uint32_t> shown;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(tovix::gdi::ReadPixels(GetDC(list.GetSafeHwnd()), shown, width, height));
        // The reference has the size of the list's surface, so the same rect and the same y *
        // width + x index address both images. Only rect is filled and compared; the rest of the
        // bitmap is left undefined.
        const HDC reference = CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = CreateCompatibleBitmap(reference, width, height);
        const HGDIOBJ oldBitmap = SelectObject(reference, bitmap);
        const HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FillRect(reference, &rect, window);
        DeleteObject(window);
        SelectObject(reference, GetStockObject(SYSTEM_FONT));
        SetBkMode(reference, TRANSPARENT);
        SetTextColor(reference, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(reference, text.c_str(), -1, &rect, format | DT_NOPREFIX);
        std::vector<std::uint32_t> expected;
        ASSERT_TRUE(tovix::gdi::ReadPixels(reference, expected, width, height));
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        SelectObject(reference, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(reference);
        int differing = 0;
        for (int y = rect.top; y < rect.bottom - 1; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                differing += shown[static_cast<std::size_t>(y * width + x)] !=
                             expected[static_cast<std::size_t>(y * width + x)];
        EXPECT_EQ(differing, 0) << "pixels of \"" << std::string(text.begin(), text.end()) << "\"";
    }
};

TEST_F(ListCtrlEx, FitsATextIntoTwoLinesAndCutsTheRest)
{
    MakeList(1);
    list.SetColumnWidth(0, 150);
    // A line may take the column's width less 45 pixels: 150 - 45 = 105.
    const int limit = 150 - 45;
    EXPECT_EQ(list.FitTwoLines(u"one\r\ntwo\nthree"), u"onetwothree") << "narrow enough for one line";

    const std::u16string words = u"abcdefghij klmnopqrst uvwxyz ABCDEFGHIJ KLMNOPQRST UVWXYZ 0123456789";
    const std::u16string fitted = list.FitTwoLines(words.c_str()).Str();
    const std::size_t breakAt = fitted.find(u"\r\n");
    ASSERT_NE(breakAt, std::u16string::npos);
    const std::u16string first = fitted.substr(0, breakAt);
    EXPECT_LE(Width(first), limit);
    // No character is dropped at the break, so words[breakAt] is the first one of the second line.
    EXPECT_GT(Width(first + words[breakAt]), limit) << "broken before the character that passes the limit";
    ASSERT_GE(fitted.size(), kCut.size());
    EXPECT_EQ(fitted.substr(fitted.size() - kCut.size()), kCut);
    // Joins both lines without the two-character line break and the closing cut mark, which leaves
    // the part of the input that was kept.
    const std::u16string kept = first + fitted.substr(breakAt + 2, fitted.size() - breakAt - 2 - kCut.size());
    EXPECT_EQ(words.substr(0, kept.size()), kept);
    // Both lines together may take 2 * 105 - 20 = 190 pixels before the cut mark; one character
    // more must pass that, so the text is cut as late as possible.
    EXPECT_LE(Width(kept), 2 * limit - 20);
    EXPECT_GT(Width(words.substr(0, kept.size() + 1)), 2 * limit - 20);
}

TEST_F(ListCtrlEx, RowsAreLinesTallAndNumberedWithTheirAmpersandsShown)
{
    MakeList(0);
    list.SetNumbered(true);
    list.SetLinesPerRow(2);
    // A null font means the system font, which the expected height and the reference drawing both
    // use. It is sent after SetLinesPerRow, so the height checked next is for two lines.
    list.SendMessage(WM_SETFONT, 0, 0);
    LOGFONTW font = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
    EXPECT_EQ(list.GetRowHeight(), (std::abs(font.lfHeight) + 3) * 2);
    list.InsertItem(0, u"Tom & Jerry");
    list.InsertItem(1, u"second");
    Pump();
    RECT row = {};
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    // The number column scales with the row height. For a row 40 pixels high it is 56 wide, the
    // number ends at 56 * 7 / 16 = 24 and the text starts at 56 * 11 / 10 = 61.
    const int numberWidth = (row.bottom - row.top) * 14 / 10;
    ExpectTextShown(u"  1.", RECT{0, row.top, numberWidth * 7 / 16, row.bottom},
                    DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    ExpectTextShown(u"Tom & Jerry", RECT{numberWidth * 11 / 10, row.top, kWidth - 20, row.bottom}, DT_LEFT);
}

TEST_F(ListCtrlEx, TheColumnMakesRoomForTheScrollBarOnlyWhenTheRowsOverflow)
{
    MakeList(3);
    list.FitColumn();
    EXPECT_EQ(list.GetColumnWidth(0), kWidth);
    for (int row = 3; row < 30; ++row)
        list.InsertItem(row, u"more");
    list.FitColumn();
    // The column gives up 15 pixels although the bar is 16 wide, so its last pixel column lies
    // under the bar.
    EXPECT_EQ(list.GetColumnWidth(0), kWidth - 15);
    RECT bar = {};
    list.GetScrollBar().GetWindowRect(&bar);
    EXPECT_EQ(bar.left, kWidth - 16);
    EXPECT_EQ(bar.right, kWidth);
    EXPECT_EQ(bar.bottom - bar.top, kHeight);
}

} // namespace
} // namespace tovix::test
