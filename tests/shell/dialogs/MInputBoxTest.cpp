/*
 * Plays sessions of the multi-line input box through its soft keys, its menu and typed text, and
 * checks the text handed back along with the messages and copies that DialogKit collects. The box
 * has two layouts: without a variant text F2 is OK, with one F2 cancels and saving goes through
 * the F1 menu.
 */
#include "shell/dialogs/MInputBox.h"

#include "tests/shell/dialogs/DialogKit.h"

namespace tovix::test
{
namespace
{

class InputBox : public DialogKit
{
protected:
    // `text` goes in by pointer and is both the starting text and the place of the result. The
    // steps are queued before DoModal, which blocks until the box closes.
    INT_PTR Run(CString& text, const WCHAR* variant, bool emptyAllowed,
                std::deque<std::function<void()>> steps)
    {
        MInputBox box(&text, variant, emptyAllowed, &owner);
        IdleSteps playing(std::move(steps));
        return box.DoModal();
    }
};

TEST_F(InputBox, OkGivesTheTextAndAnEmptyOneOnlyWhenAllowed)
{
    CString text;
    EXPECT_EQ(Run(text, nullptr, true, {Key(VK_F2)}), IDOK);
    EXPECT_EQ(text, u"");
    EXPECT_TRUE(messages.empty());

    text = u"";
    // Refused, then left through the menu's last item "Отмена".
    EXPECT_EQ(Run(text, nullptr, false, {Key(VK_F2), Key(VK_F1), Key(VK_UP), Key(VK_RETURN)}), IDCANCEL);
    EXPECT_EQ(messages, (std::vector<CString>{u"Вход не может быть пустым!"}));

    text = u"";
    EXPECT_EQ(Run(text, nullptr, false, {Type(u"ab"), Key(VK_RETURN), Type(u"c"), Key(VK_F2)}), IDOK);
    EXPECT_EQ(text, u"ab\r\nc") << "Return is a line break in the edit, not OK";
}

TEST_F(InputBox, EscapeIsSwallowedAndCancelLeavesTheCallersText)
{
    CString text(u"keep");
    EXPECT_EQ(Run(text, u"variant", false, {Key(VK_ESCAPE), Type(u"x"), Key(VK_F2)}), IDCANCEL)
        << "with a variant text the right soft key is Конец";
    EXPECT_EQ(text, u"keep");
    // The cancelled run left "keep" untouched, so this one starts from it again and gives "xkeep",
    // not "xxkeep". The caret starts in front of the text, which is why x comes first.
    EXPECT_EQ(
        Run(text, u"variant", false, {Key(VK_ESCAPE), Type(u"x"), Key(VK_F1), Key(VK_DOWN), Key(VK_RETURN)}),
        IDOK)
        << "Сохранить";
    EXPECT_EQ(text, u"xkeep");
}

TEST_F(InputBox, CopyTakesTheWholeTextWithoutASelectionAndNothingWhenEmpty)
{
    CString text(u"whole text");
    // F1 opens the menu, down and Return take its first item, and F2 then closes the box with OK.
    // Run takes the steps by value, so the same list serves both runs.
    const std::deque<std::function<void()>> copyThenOk = {Key(VK_F1), Key(VK_DOWN), Key(VK_RETURN),
                                                          Key(VK_F2)};
    EXPECT_EQ(Run(text, nullptr, true, copyThenOk), IDOK);
    EXPECT_EQ(copied, (std::vector<CString>{u"whole text"}));
    copied.clear();
    text = u"";
    EXPECT_EQ(Run(text, nullptr, true, copyThenOk), IDOK);
    EXPECT_TRUE(copied.empty());
}

TEST_F(InputBox, PastesWhatTheClipboardListPicks)
{
    CString text(u"tail");
    MInputBox box(&text, nullptr, false, &owner);
    // The picker stands in for the clipboard list and answers at once; true means that a text was
    // picked. The menu's second item calls it, and the text goes in at the caret, in front of
    // "tail".
    box.SetClipboardListPicker(
        [](CString& picked)
        {
            picked = u"head ";
            return true;
        });
    IdleSteps playing({Key(VK_F1), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_F2)});
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(text, u"head tail");
}

} // namespace
} // namespace tovix::test
