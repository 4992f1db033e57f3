// A held pen over the dialogs and their scroll bar: the whole stroke is swallowed (nothing picked, pressed or
// paged), while a plain tap at the same spot still works. The hold is a second on the test clock.

#include "shell/dialogs/CCopyList.h"
#include "shell/dialogs/CInputUrlEx.h"
#include "shell/dialogs/CVScrollBar.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/screen/Screen.h"
#include "platform/shell/Gesture.h"
#include "tests/platform/mfc/IdleSteps.h"
#include "tests/shell/dialogs/DialogScreen.h"
#include "tests/shell/dialogs/DialogStore.h"
#include "tests/shell/dialogs/ListKit.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace tovix::test
{
namespace
{

// The steps of a held pen at a screen point: down, the second the gesture waits for (the step is played while
// it looks at the empty queue), up.
class HeldPen
{
public:
    std::deque<std::function<void()>> At(std::function<POINT()> where)
    {
        return {[where] { ASSERT_TRUE(tovix::screen::PenDown(where().x, where().y)); },
                [this] { m_clock.Advance(kTapAndHoldTime); },
                [where] { ASSERT_TRUE(tovix::screen::PenUp(where().x, where().y)); }};
    }

private:
    tovix::kernel::TestClock m_clock;
    tovix::kernel::ScopedClock m_useClock{m_clock};
};

POINT CentreOnScreen(HWND window, RECT rect)
{
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(window, &centre);
    return centre;
}

class HeldPenInDialog : public DialogStore
{
protected:
    void SetUp() override
    {
        DialogStore::SetUp();
        UseDialogFonts();
    }

    static CListCtrl* ListOf(HWND dialog, int id)
    {
        return static_cast<CListCtrl*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
    }
    // The centre of a row of the dialog's list on the screen.
    static POINT RowOf(HWND dialog, int id, int row)
    {
        CListCtrl* list = ListOf(dialog, id);
        RECT rect{};
        list->GetItemRect(row, &rect, LVIR_BOUNDS);
        return CentreOnScreen(list->GetSafeHwnd(), rect);
    }
    static std::function<void()> Wake(const CDialog& dialog, std::function<void()> look)
    {
        return [&dialog, look]
        {
            look();
            PostMessageW(dialog.GetSafeHwnd(), WM_NULL, 0, 0);
        };
    }

    HeldPen pen;
};

// Steps played one after the other: a list of step lists joined.
std::deque<std::function<void()>> Joined(std::initializer_list<std::deque<std::function<void()>>> parts)
{
    std::deque<std::function<void()>> steps;
    for (const auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

TEST_F(HeldPenInDialog, AHeldRowIsNotPickedWhereATapPicksIt)
{
    MClipboard::SaveRecentList({u"r0", u"r1", u"r2"});
    CCopyList dialog(nullptr, false);
    int selectedAfterHold = -2;
    IdleSteps steps(
        Joined({pen.At([&dialog] { return RowOf(dialog.GetSafeHwnd(), CCopyList::kList, 2); }),
                {Wake(dialog,
                      [&] {
                          selectedAfterHold =
                              ListOf(dialog.GetSafeHwnd(), CCopyList::kList)->GetNextItem(-1, LVNI_SELECTED);
                      }),
                 [&dialog]
                 {
                     const POINT row = RowOf(dialog.GetSafeHwnd(), CCopyList::kList, 1);
                     ASSERT_TRUE(tovix::screen::Tap(row.x, row.y));
                 }}}));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(selectedAfterHold, 0) << "the held row was not selected either";
    EXPECT_EQ(Utf8(dialog.GetResult()), "r1");
}

TEST_F(HeldPenInDialog, AHeldAddressButtonConfirmsNothingWhereATapConfirms)
{
    CInputUrlEx dialog(nullptr);
    const auto button = [&dialog]
    {
        const HWND native = GetDlgItem(dialog.GetSafeHwnd(), CInputUrlEx::kButton);
        RECT rect{};
        GetClientRect(native, &rect);
        return CentreOnScreen(native, rect);
    };
    IdleSteps steps(Joined({{[] { tovix::screen::TypeText(u"a.com"); }},
                            pen.At(button),
                            {[] { tovix::screen::TypeText(u"/b"); },
                             [button]
                             {
                                 const POINT at = button();
                                 ASSERT_TRUE(tovix::screen::Tap(at.x, at.y));
                             }}}));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Utf8(dialog.GetText()), "a.com/b") << "the held button did not confirm the first text";
}

class HeldPenOnTheBar : public ListKit
{
};

TEST_F(HeldPenOnTheBar, AHeldTrackDoesNotPageWhereATapPages)
{
    MakeList(40);
    const HWND bar = list.GetScrollBar().GetSafeHwnd();
    RECT client{};
    GetClientRect(bar, &client);
    const POINT track = CentreOnScreen(bar, client);
    HeldPen pen;
    {
        IdleSteps steps(pen.At([track] { return track; }));
        while (!IdleSteps::Done())
            Pump();
        Pump();
    }
    EXPECT_EQ(list.GetTopIndex(), 0);
    ASSERT_TRUE(tovix::screen::Tap(track.x, track.y));
    Pump();
    EXPECT_EQ(list.GetTopIndex(), list.GetCountPerPage());
}

} // namespace
} // namespace tovix::test
