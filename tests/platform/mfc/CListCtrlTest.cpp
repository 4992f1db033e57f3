/*
 * Tests a report-style list control by calling its methods and by sending it keys and taps, then
 * checking rows, selection, scroll position, notifications and pixels. Make builds the list with
 * two columns and a number of rows, and TapRow turns a row index into a screen point before
 * tapping. The list under test notes its own notifications and owner-draw requests, so tests read
 * these from the object instead of the parent. Drawing and input are handled in Pump, so recorded
 * lists are cleared before it and checked after it.
 */
#include "platform/mfc/CListCtrl.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/screen/Screen.h"
#include "platform/window/Paint.h"
#include "tests/platform/mfc/WindowKit.h"

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

constexpr UINT kId = 12;
constexpr int kOwnerRowHeight = 30;

// Writes down the notifications it is offered (before its parent gets them) and draws owner-drawn rows by
// noting them.
class NoticingList : public CListCtrl
{
public:
    std::vector<UINT> codes;
    std::vector<std::pair<UINT, UINT>> drawn; // row, state

protected:
    // Notifications are noted and passed on to the base, while measuring and drawing are answered
    // here with TRUE. Item changes are not noted, so that the expected codes list only clicks,
    // keys and activations.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_NOTIFY)
        {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code != LVN_ITEMCHANGED)
                codes.push_back(header->code);
        }
        else if (message == WM_MEASUREITEM)
        {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kOwnerRowHeight;
            return TRUE;
        }
        else if (message == WM_DRAWITEM)
        {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only the selected bit is kept, so other state bits cannot upset the comparison.
            drawn.emplace_back(draw->itemID, draw->itemState & ODS_SELECTED);
            return TRUE;
        }
        return CListCtrl::OnChildNotify(message, wParam, lParam, result);
    }
};

class ListCtrl : public WindowKit
{
protected:
    // A list at {0, 20} of 240 x 120 with `count` rows "row N" and a second column "sub N".
    void Make(int count, DWORD style = 0, DWORD exStyle = 0)
    {
        ASSERT_TRUE(
            list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | style, RECT{0, 20, 240, 140}, parent, kId));
        list.SetExtendedStyle(exStyle);
        // Columns come before the rows because a text can only be set in a column that exists.
        // Their widths, 160 and 80, add up to the list's 240.
        list.InsertColumn(0, u"", LVCFMT_LEFT, 160);
        list.InsertColumn(1, u"", LVCFMT_RIGHT, 80);
        for (int row = 0; row < count; ++row)
        {
            // Uses the last digit of the index, so rows 2 and 12 are both "row 2".
            list.InsertItem(row,
                            (u"row " + std::u16string(1, static_cast<char16_t>(u'0' + row % 10))).c_str());
            list.SetItemText(row, 1, u"sub");
        }
        Pump();
    }

    void TearDown() override
    {
        // The list goes while the window it sits in still exists.
        list.DestroyWindow();
        WindowKit::TearDown();
    }

    // The screen point in the middle of a shown row.
    POINT RowPoint(int row, int x = 100) const
    {
        RECT rect = {};
        list.GetItemRect(row, &rect, LVIR_BOUNDS);
        // The row's rectangle counts from the list's top, which lies at 20 on the screen: a row
        // from 0 to 20 has its middle at 30. The list starts at x 0, so x needs no shift.
        return POINT{x, 20 + (rect.top + rect.bottom) / 2};
    }

    void TapRow(int row, int x = 100)
    {
        const POINT point = RowPoint(row, x);
        ASSERT_TRUE(tovix::screen::Tap(point.x, point.y));
        Pump();
    }

    NoticingList list;
};

TEST_F(ListCtrl, KeepsRowsAndTheirTextsByColumn)
{
    Make(3);
    // An index past the end appends, so the answer is 3; inserting at 0 afterwards moves the
    // others down by one.
    EXPECT_EQ(list.InsertItem(99, u"last"), 3);
    EXPECT_EQ(list.InsertItem(0, u"first"), 0);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(0, 0), u"first");
    EXPECT_EQ(list.GetItemText(1, 1), u"sub");
    EXPECT_EQ(list.GetItemText(4, 1), u"");
    EXPECT_FALSE(list.SetItemText(0, 2, u"no such column"));
    WCHAR cut[4];
    // A buffer of 4 holds three characters and the terminating null, and the answer counts only
    // the characters.
    EXPECT_EQ(list.GetItemText(1, 0, cut, 4), 3);
    EXPECT_EQ(std::u16string(cut), u"row");
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), u"row 0");
    // Four rows are left, 0 to 3, so index 4 is refused.
    EXPECT_FALSE(list.DeleteItem(4));
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(ListCtrl, SelectsOneRowAtATime)
{
    Make(4);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting row 3 takes the selection from row 1, as the list has LVS_SINGLESEL.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    // The search starts after the given row, so row 3 does not find itself.
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    // A state of 0 under the selected mask clears just that bit.
    list.SetItemState(3, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(ListCtrl, ScrollsByWholeRows)
{
    Make(20);
    const int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 2);
    EXPECT_EQ(perPage, 120 / list.GetRowHeight());
    EXPECT_EQ(list.GetScrollLimit(SB_VERT), 20 - perPage);
    struct Step
    {
        const char* name;
        WORD request;
        int top;
    };
    // Each step goes on from the top row the one before left. With 6 rows to a page the tops would
    // be 0, 1, 7, 14, 14, 8 and 0, held between 0 and 20 - 6.
    const Step steps[] = {{"line up at the top", SB_LINEUP, 0},
                          {"line down", SB_LINEDOWN, 1},
                          {"page down", SB_PAGEDOWN, 1 + perPage},
                          {"bottom", SB_BOTTOM, 20 - perPage},
                          {"page down at the bottom", SB_PAGEDOWN, 20 - perPage},
                          {"page up", SB_PAGEUP, 20 - 2 * perPage},
                          {"top", SB_TOP, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        list.SendMessage(WM_VSCROLL, step.request);
        EXPECT_EQ(list.GetScrollPos(SB_VERT), step.top);
    }
    // Scroll takes pixels, hence the row height as a factor; going back nine rows from row 3 stops
    // at 0.
    EXPECT_TRUE(list.Scroll(SIZE{0, 3 * list.GetRowHeight()}));
    EXPECT_EQ(list.GetTopIndex(), 3);
    EXPECT_TRUE(list.Scroll(SIZE{0, -9 * list.GetRowHeight()}));
    EXPECT_EQ(list.GetTopIndex(), 0);
    // Moves only as far as needed, so the last row ends up at the foot of the list.
    list.EnsureVisible(19, FALSE);
    EXPECT_EQ(list.GetTopIndex(), 20 - perPage);
    RECT last = {};
    ASSERT_TRUE(list.GetItemRect(19, &last, LVIR_BOUNDS));
    EXPECT_EQ(last.right, 240) << "as wide as the columns";
    EXPECT_EQ(list.HitTest(POINT{10, last.top + 1}), 19);
}

TEST_F(ListCtrl, OwnerDrawnRowsAreMeasuredAndDrawnThroughTheObject)
{
    Make(10, LVS_OWNERDRAWFIXED);
    EXPECT_EQ(list.GetRowHeight(), kOwnerRowHeight);
    // 120 pixels hold four rows of 30.
    EXPECT_EQ(list.GetCountPerPage(), 4);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    // Drops what was drawn earlier, so that the single repaint after scrolling is compared.
    list.drawn.clear();
    Pump();
    const std::vector<std::pair<UINT, UINT>> expected = {{1, ODS_SELECTED}, {2, 0}, {3, 0}, {4, 0}};
    EXPECT_EQ(list.drawn, expected) << "the rows shown, the last one cut at the foot";
    list.drawn.clear();
    // With redrawing off, a changed text must cause no drawing; turning it on again has to bring
    // the repaint.
    list.SetRedraw(FALSE);
    list.SetItemText(2, 0, u"changed");
    Pump();
    EXPECT_TRUE(list.drawn.empty());
    list.SetRedraw(TRUE);
    Pump();
    EXPECT_FALSE(list.drawn.empty());
}

TEST_F(ListCtrl, TheKeysMoveTheSelectionAndReturnActivates)
{
    Make(3);
    SetFocus(list.GetSafeHwnd());
    // The downs outnumber the three rows and stop at row 2, from which one up leads to row 1.
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP})
        tovix::screen::PressKey(key);
    Pump();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    tovix::screen::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(list.codes, (std::vector<UINT>{NM_RETURN, LVN_ITEMACTIVATE}));
}

TEST_F(ListCtrl, ATapSelectsAndASecondTapSoonAfterActivates)
{
    // Time moves only when the test advances it, so the gaps between taps do not depend on how
    // fast the test runs.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    Make(3);
    TapRow(2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(GetFocus(), list.GetSafeHwnd());
    // 500 ms still counts as a double tap and 501 does not.
    clock.Advance(500);
    TapRow(2);
    EXPECT_EQ(list.codes, (std::vector<UINT>{NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}));
    list.codes.clear();
    // This third tap comes soon after the second but is a plain click: a finished double tap does
    // not start another.
    clock.Advance(100);
    TapRow(2);
    clock.Advance(501);
    TapRow(2);
    EXPECT_EQ(list.codes, (std::vector<UINT>{NM_CLICK, NM_CLICK})) << "too slow for a double tap";
}

TEST_F(ListCtrl, CheckBoxesToggleByTapOnTheBoxAndBySpace)
{
    Make(3, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.SetCheck(0, TRUE);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    // At x 8 the tap hits the check box; at 150 it hits the row beside it.
    TapRow(1, 8);
    EXPECT_TRUE(list.GetCheck(1));
    TapRow(2, 150);
    EXPECT_FALSE(list.GetCheck(2)) << "a tap beside the box only selects";
    // The tap before selected row 2, so the space key toggles that row.
    tovix::screen::PressKey(VK_SPACE);
    Pump();
    EXPECT_TRUE(list.GetCheck(2));
}

// A 16 x 16 bitmap of the colour with a one-pixel frame of white.
HBITMAP FramedSquare(COLORREF colour)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT whole = {0, 0, 16, 16};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // From 1 to 15 on both axes leaves one white pixel all round.
    const RECT inner = {1, 1, 15, 15};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &inner, brush);
    DeleteObject(brush);
    // The bitmap is taken out of the device context before that is deleted; the caller then owns
    // the bitmap and deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST_F(ListCtrl, RowsShowTheirPictureWithTheMaskColourLeftOut)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_MASK | ILC_COLOR32, 2, 2));
    for (COLORREF colour : {RGB(0xFF, 0, 0), RGB(0, 0, 0xFF)})
    {
        const HBITMAP bitmap = FramedSquare(colour);
        const int next = images.GetImageCount();
        // White is given as the mask colour, so the frame becomes transparent. The answer is the
        // new picture's index, which equals the count before adding.
        EXPECT_EQ(images.Add(bitmap, RGB(0xFF, 0xFF, 0xFF)), next);
        DeleteObject(bitmap);
    }
    Make(2);
    // Row 0 is given no picture index and is expected to show image 0.
    list.SetItemImage(1, 1);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetImageList(&images, LVSIL_SMALL);
    EXPECT_GE(list.GetRowHeight(), 18);
    Pump();
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(tovix::gdi::ReadPixels(GetDC(list.GetSafeHwnd()), pixels, width, height));
    RECT row = {};
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    // The picture is centred in its row: a row height of 18 leaves (18 - 16) / 2 = 1 pixel above
    // it.
    const int top = row.top + (list.GetRowHeight() - 16) / 2;
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; };
    EXPECT_EQ(at(3 + 8, top + 8), 0xFF0000u) << "row 0, image 0";
    // The picture starts at x 3, so its corner is a masked frame pixel; it must match x 1, where
    // only the row's background is drawn.
    EXPECT_EQ(at(3, top), at(1, top)) << "the white frame is the selection's colour";
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    EXPECT_EQ(at(3 + 8, row.top + (list.GetRowHeight() - 16) / 2 + 8), 0x0000FFu) << "row 1, image 1";
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 1);
    // The image list is a local that ends before TearDown destroys the list control, so it is
    // detached here.
    list.SetImageList(nullptr, LVSIL_SMALL);
}

} // namespace
} // namespace tovix::test
