#pragma once

// The dialog controls' tests: the window kit's shown parent with an owner-drawn list on it, 200 x 160 at the
// top-left corner, and its custom scroll bar.

#include "shell/dialogs/CListCtrlEx.h"

#include "tests/platform/mfc/WindowKit.h"

#include <string>

namespace tovix::test
{

class ListKit : public WindowKit
{
public:
    static constexpr int kListId = 20;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 160;

protected:
    // `count` rows "Row N", one column as wide as the list.
    void MakeList(int count)
    {
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED,
                                RECT{0, 0, kWidth, kHeight}, parent, kListId));
        list.InsertColumn(0, u"", LVCFMT_LEFT, kWidth);
        for (int row = 0; row < count; ++row)
            list.InsertItem(row,
                            (u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + row % 26))).c_str());
        list.CreateScrollBar();
        Pump();
    }

    void TearDown() override
    {
        list.GetScrollBar().DestroyWindow();
        list.DestroyWindow();
        WindowKit::TearDown();
    }

    CListCtrlEx list;
};

} // namespace tovix::test
