/*
 * Runs a multiple-choice list dialog modally with scripted keys and checks the flags it returns.
 * The script has to be in place before DoModal, which does not return until a key closes the
 * dialog; the flags are read afterwards from the same dialog object.
 */
#include "shell/dialogs/CSelectListDlg.h"

#include "tests/shell/dialogs/DialogKit.h"

namespace tovix::test
{
namespace
{

class SelectList : public DialogKit
{
protected:
    INT_PTR Run(const ChoiceListRequest& request, std::deque<std::function<void()>> steps,
                std::vector<BYTE>& out)
    {
        CSelectListDlg dialog(request, &owner);
        IdleSteps playing(std::move(steps));
        const INT_PTR answer = dialog.DoModal();
        dialog.GetResults(out);
        return answer;
    }
};

const WCHAR* const kTexts[] = {u"Красный", u"Зелёный", u"Синий"};
const BYTE kFlags[] = {1, 0, 0};

TEST_F(SelectList, EnterTogglesTheSelectedRowAndOkGivesOneFlagPerRow)
{
    const ChoiceListRequest request{u"", nullptr, 1, 3, kTexts, kFlags};
    std::vector<BYTE> flags;
    // The first Down selects row 0 and the second row 1. From {1, 0, 0}, Enter gives {1, 1, 0},
    // then Up and Enter give {0, 1, 0}.
    EXPECT_EQ(Run(request,
                  {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_UP), Key(VK_RETURN), Key(VK_F1)},
                  flags),
              IDOK);
    EXPECT_EQ(flags, (std::vector<BYTE>{0, 1, 0})) << "rows 1 and then 0 toggled; Enter kept the dialog open";
}

TEST_F(SelectList, CancelAndAnEmptyRequestGiveNoFlags)
{
    const ChoiceListRequest request{u"", nullptr, 1, 3, kTexts, kFlags};
    // Starts non-empty, so the check shows that cancelling clears old contents.
    std::vector<BYTE> flags{9};
    EXPECT_EQ(Run(request, {Key(VK_F2)}, flags), IDCANCEL);
    EXPECT_TRUE(flags.empty());

    const ChoiceListRequest none{u"", nullptr, 1, 0, nullptr, nullptr};
    EXPECT_EQ(Run(none, {Key(VK_F1)}, flags), IDOK);
    EXPECT_TRUE(flags.empty());
}

} // namespace
} // namespace tovix::test
