/*
 * Plays whole sessions of the modal file chooser with simulated keys and typed text, over the
 * folder ChooserFolder sets up. Each test queues its steps in IdleSteps before it calls DoModal,
 * because that call returns only when the dialog closes and the steps have to run inside its
 * message loop. The return code and the path from GetResultPath are compared afterwards, so a step
 * that lands on the wrong row or control shows up as a wrong path or code.
 */
#include "shell/dialogs/CGetFileNameDlgX.h"

#include "platform/screen/Screen.h"
#include "shell/dialogs/ClipboardText.h"
#include "tests/platform/mfc/IdleSteps.h"
#include "tests/shell/dialogs/ChooserFolder.h"
#include "tests/shell/dialogs/DialogScreen.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

using Mode = MFileChooserModel::Mode;

class FileChooserDialog : public ChooserFolder
{
protected:
    void SetUp() override
    {
        ChooserFolder::SetUp();
        UseDialogFonts();
    }

    static std::function<void()> Key(UINT key)
    {
        return [key] { tovix::screen::PressKey(key); };
    }
    static std::function<void()> Type(const std::u16string& text)
    {
        return [text] { tovix::screen::TypeText(text); };
    }
};

TEST_F(FileChooserDialog, OpenModeWalksFoldersByKeysAndChoosesAFile)
{
    CGetFileNameDlgX dialog(nullptr, Mode::Open, u"\\chooser\\", 0);
    // The first down selects "..", the second a-dir, and Return opens it; there the only row is
    // "..", so one down and Return lead back to \chooser\.
    std::deque<std::function<void()>> steps = {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_DOWN),
                                               Key(VK_RETURN)};
    // Six downs, one for each of the rows 0 to 5, end on z.txt. A further file in the folder that
    // sorts before it would need one more press.
    for (int row = 0; row <= 5; ++row)
        steps.push_back(Key(VK_DOWN));
    steps.push_back(Key(VK_RETURN));
    IdleSteps idle(std::move(steps));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(IdleSteps::Done());
    CString chosen;
    dialog.GetResultPath(chosen);
    EXPECT_EQ(Utf8(chosen), "\\chooser\\z.txt");
}

TEST_F(FileChooserDialog, SaveModeRefusesAForbiddenNameAndTakesAGoodOne)
{
    ScriptedMessageBoxes boxes;
    CGetFileNameDlgX dialog(nullptr, Mode::Save, u"\\chooser\\", 0);
    // The refused "a:b" stays in the edit, so three backspaces remove its three characters before
    // the good name is typed.
    IdleSteps idle({Type(u"a:b"), Key(VK_RETURN), Key(VK_BACK), Key(VK_BACK), Key(VK_BACK), Type(u"new.txt"),
                    Key(VK_RETURN)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CString chosen;
    dialog.GetResultPath(chosen);
    EXPECT_EQ(Utf8(chosen), "\\chooser\\new.txt");
    EXPECT_EQ(boxes.Shown(),
              (std::vector<std::string>{"<default>|Имя не может содержать символы \\/:*?\"<>| !|0"}));
}

TEST_F(FileChooserDialog, UpFromTheFirstRowGoesBackToTheNameEdit)
{
    CGetFileNameDlgX dialog(nullptr, Mode::Save, u"\\chooser\\", 0);
    // down: to the list, then its first row; up from there: the name edit, which takes the typing
    IdleSteps idle({Key(VK_DOWN), Key(VK_DOWN), Key(VK_UP), Type(u"n.txt"), Key(VK_RETURN), Key(VK_F2)});
    // Return has closed the dialog by now. The F2 behind it is played only if the dialog is still
    // open, and then cancels it, so the test fails on the code instead of waiting for ever.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CString chosen;
    dialog.GetResultPath(chosen);
    EXPECT_EQ(Utf8(chosen), "\\chooser\\n.txt");
}

TEST_F(FileChooserDialog, TheNameEditsContextMenuPastes)
{
    ASSERT_TRUE(SetClipboardText(u"fromclip.txt", nullptr));
    CGetFileNameDlgX dialog(nullptr, Mode::Save, u"\\chooser\\", 0);
    auto menu = [&dialog]
    {
        // The edit is looked up when the step runs, since it does not exist before DoModal.
        // WM_CONTEXTMENU carries screen coordinates, hence GetWindowRect.
        const HWND edit = GetDlgItem(dialog.GetSafeHwnd(), CGetFileNameDlgX::kNameEdit);
        RECT rect;
        GetWindowRect(edit, &rect);
        PostMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit),
                     MAKELPARAM(rect.left + 4, rect.top + 4));
    };
    IdleSteps idle({menu, Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_F2)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CString chosen;
    dialog.GetResultPath(chosen);
    EXPECT_EQ(Utf8(chosen), "\\chooser\\fromclip.txt");
}

TEST_F(FileChooserDialog, TheRightSoftKeyCancelsWithoutAPath)
{
    CGetFileNameDlgX dialog(nullptr, Mode::Save, u"\\chooser\\kept.txt", 0);
    IdleSteps idle({Key(VK_F2)});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A text put in beforehand shows that GetResultPath overwrites it with an empty path after a
    // cancel, and that the proposed "kept.txt" does not come through.
    CString chosen = u"before";
    dialog.GetResultPath(chosen);
    EXPECT_EQ(Utf8(chosen), "");
}

} // namespace
} // namespace tovix::test
