/*
 * Drives a drop-down list through taps, keys and direct calls, and checks its state and the order
 * of the notices its parent gets. Input is followed by Pump before the outcome is checked, and
 * TakeNotices also serves to discard what earlier steps left behind. The last tests use a subclass
 * that takes its own notifications and may be deleted from within one.
 */
#include "platform/mfc/CComboBox.h"

#include "platform/screen/Screen.h"
#include "platform/window/Input.h"
#include "tests/platform/mfc/WindowKit.h"

#include <functional>
#include <memory>

namespace tovix::test
{
namespace
{

constexpr UINT kId = 7;
// Notices read as control id, colon, notification code: this one is control 7 with CBN_SELCHANGE,
// which is 1.
const std::string kChange = "7:1";
const std::string kDropDown = "7:7";
const std::string kCloseUp = "7:8";
const std::string kEndOk = "7:9";
const std::string kEndCancel = "7:10";

class ComboBox : public WindowKit
{
protected:
    // A box at {20, 40, 220, 40 + 120} with three items, the second selected, dropped when asked.
    void Make(bool dropped)
    {
        // The height given here, 160 - 40 = 120, is that of the dropped box; closed, the box is
        // only as high as its field.
        ASSERT_TRUE(box.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{20, 40, 220, 160}, parent, kId));
        for (const char16_t* text : {u"Москва", u"Berlin", u"Paris"})
            box.AddString(text);
        box.SetCurSel(1);
        // Must be measured while the box is closed: it is then one row plus 4 pixels high.
        rowHeight = Height() - 4;
        if (dropped)
            box.ShowDropDown(TRUE);
        // Works off the set-up's messages and discards its notices, so a test sees only those it
        // causes.
        Pump();
        TakeNotices();
    }

    int Height()
    {
        RECT rect = {};
        box.GetWindowRect(&rect);
        return rect.bottom - rect.top;
    }

    // The screen point of the middle of item `index`'s row in the dropped list: under the field and the
    // list's frame.
    POINT ItemPoint(int index) const
    {
        // With a row height of 16, item 2 gives 40 + 20 + 1 + 32 + 8 = 101: the box's top, the
        // field, one pixel of frame, two whole rows and half of the third.
        return POINT{60, 40 + (rowHeight + 4) + 1 + index * rowHeight + rowHeight / 2};
    }

    CComboBox box;
    int rowHeight = 0;
};

TEST_F(ComboBox, KeepsItemsAndASelectionWithinThem)
{
    Make(false);
    EXPECT_EQ(box.GetCount(), 3);
    CString text;
    EXPECT_EQ(box.GetLBText(0, text), 6);
    EXPECT_EQ(text, u"Москва");
    // An index past the end is an error and leaves the text of the last good read in place.
    EXPECT_EQ(box.GetLBText(3, text), CB_ERR);
    EXPECT_EQ(text, u"Москва");
    struct Row
    {
        int index;
        int answer;
        int selected;
    };
    // An index out of range does not keep the old selection but clears it. -1 clears it too and
    // also answers CB_ERR, so that answer alone does not tell the two apart.
    const Row rows[] = {
        {2, 2, 2}, {0, 0, 0}, {3, CB_ERR, CB_ERR}, {-1, CB_ERR, CB_ERR}, {-5, CB_ERR, CB_ERR}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        // Selects a valid item again, so a cleared selection below must come from this row's call.
        box.SetCurSel(1);
        EXPECT_EQ(box.SetCurSel(row.index), row.answer);
        EXPECT_EQ(box.GetCurSel(), row.selected);
    }
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
}

TEST_F(ComboBox, IsTheFieldsHeightClosedAndItsOwnDroppedWithTheFocus)
{
    Make(false);
    EXPECT_GT(rowHeight, 8);
    EXPECT_FALSE(box.GetDroppedState());
    box.ShowDropDown(TRUE);
    EXPECT_TRUE(box.GetDroppedState());
    EXPECT_EQ(Height(), 120);
    EXPECT_EQ(GetFocus(), box.GetSafeHwnd());
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kDropDown}));
}

TEST_F(ComboBox, ATapOnAnItemChoosesItAndClosesTheList)
{
    Make(true);
    const POINT item = ItemPoint(2);
    ASSERT_TRUE(tovix::screen::Tap(item.x, item.y));
    Pump();
    EXPECT_EQ(box.GetCurSel(), 2);
    EXPECT_FALSE(box.GetDroppedState());
    EXPECT_EQ(Height(), rowHeight + 4);
    // The change comes first, then the accepted choice, and the closing last.
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kChange, kEndOk, kCloseUp}));

    box.ShowDropDown(TRUE);
    TakeNotices();
    const POINT same = ItemPoint(2);
    ASSERT_TRUE(tovix::screen::Tap(same.x, same.y));
    Pump();
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kEndOk, kCloseUp})) << "the selection did not change";
}

TEST_F(ComboBox, KeysMoveTheHighlightAndReturnChoosesIt)
{
    Make(true);
    // From item 1 the first down reaches item 2, the next two stay there, and up returns to 1.
    // Return then confirms the item already selected, so no change is reported.
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_RETURN})
        ASSERT_TRUE(tovix::screen::PressKey(key));
    Pump();
    EXPECT_EQ(box.GetCurSel(), 1) << "down stops at the last item, then up";
    EXPECT_FALSE(box.GetDroppedState());
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kEndOk, kCloseUp}));
}

TEST_F(ComboBox, ClosesWithoutAChoiceInEveryOtherWay)
{
    struct Row
    {
        const char* name;
        std::function<void()> close;
    };
    // The box starts at {20, 40}: the point (10, 300) lies to its left, and (60, 45) is five
    // pixels below its top, inside the field.
    const Row rows[] = {
        {"Esc", [] { tovix::screen::PressKey(VK_ESCAPE); }},
        {"a tap outside", [] { tovix::screen::Tap(10, 300); }},
        {"a tap on the field", [] { tovix::screen::Tap(60, 45); }},
        {"the focus elsewhere", [this] { SetFocus(parent); }},
        {"CB_SHOWDROPDOWN FALSE", [this] { box.ShowDropDown(FALSE); }},
    };
    // One box serves all rows, which works because each way of closing must leave item 1 selected.
    Make(false);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        box.ShowDropDown(TRUE);
        // Moves the highlight off the selected item, so the checks below show that closing without
        // a choice drops the highlight and keeps the selection.
        tovix::screen::PressKey(VK_DOWN);
        Pump();
        TakeNotices();
        row.close();
        Pump();
        EXPECT_FALSE(box.GetDroppedState());
        EXPECT_EQ(box.GetCurSel(), 1);
        EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kEndCancel, kCloseUp}));
    }
}

// Takes its own notifications, as a reflected handler does, and may delete itself when the choice is made.
class OwnHandler : public CComboBox
{
public:
    std::vector<UINT> codes;
    std::function<void()> onEndOk;

protected:
    // Notes the code from the high word of wParam and answers TRUE, which keeps the notification
    // from the parent. Messages other than WM_COMMAND get FALSE and are left alone.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*) override
    {
        if (message != WM_COMMAND)
            return FALSE;
        codes.push_back(HIWORD(wParam));
        // The callback may delete this object, so nothing after it may use a member.
        if (HIWORD(wParam) == CBN_SELENDOK && onEndOk)
            onEndOk();
        return TRUE;
    }
};

TEST_F(ComboBox, ANotificationItsObjectTakesNeverReachesTheParent)
{
    OwnHandler own;
    ASSERT_TRUE(own.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{20, 40, 220, 160}, parent, kId));
    own.AddString(u"one");
    own.ShowDropDown(TRUE);
    tovix::screen::PressKey(VK_RETURN);
    Pump();
    // No item was selected before, so accepting the only one is a change as well and CBN_SELCHANGE
    // is among the codes.
    EXPECT_EQ(own.codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(ComboBox, AnObjectDeletedByItsChoiceHandlerIsNotTouchedAgain)
{
    auto* own = new OwnHandler();
    ASSERT_TRUE(own->Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{20, 40, 220, 160}, parent, kId));
    own->AddString(u"one");
    own->ShowDropDown(TRUE);
    // Kept apart, since the object cannot be asked for its window once it is deleted.
    const HWND window = own->GetSafeHwnd();
    // Deletes the object in the middle of its own notification, while the list has yet to finish
    // closing.
    own->onEndOk = [own] { delete own; };
    tovix::screen::PressKey(VK_RETURN);
    Pump();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
} // namespace tovix::test
