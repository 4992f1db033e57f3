/*
 * Runs ChooseUploadFile through the real chooser dialog and checks the folder it remembers in the
 * settings. The stored folder decides where the dialog opens, a chosen file moves it to that
 * file's folder, and a cancel leaves it alone. The three sessions in the test build on each other,
 * each starting from the folder the one before left stored.
 */
#include "shell/dialogs/MShellDialogs.h"

#include "contracts/DownloadRequest.h"
#include "platform/screen/Screen.h"
#include "platform/win/WinMessages.h"
#include "tests/platform/mfc/IdleSteps.h"
#include "tests/shell/dialogs/ChooserFolder.h"
#include "tests/shell/dialogs/DialogScreen.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

class UploadChooser : public ChooserFolder
{
protected:
    void SetUp() override
    {
        ChooserFolder::SetUp();
        UseDialogFonts();
        // Gives a-dir a file to choose; in the plain chooser folder it is empty.
        Put("a-dir/in-a.txt", 1);
    }

    static CString Stored()
    {
        CString folder;
        if (!MDataBase::GetInstance()->GetRegEditer()->GetString(DownloadFolderSetting::kUploadValue, folder))
            return u"<none>";
        return folder;
    }
    static void Store(const WCHAR* folder)
    {
        ASSERT_TRUE(
            MDataBase::GetInstance()->GetRegEditer()->SetString(DownloadFolderSetting::kUploadValue, folder));
    }
    static std::function<void()> Key(UINT key)
    {
        return [key] { tovix::screen::PressKey(key); };
    }

    MShellDialogs dialogs;
};

TEST_F(UploadChooser, StartsInTheStoredFolderAndKeepsTheOneChosenFrom)
{
    Store(u"\\chooser\\a-dir\\");
    // In the stored folder the rows are ".." and "in-a.txt": the last row is that file.
    {
        // Three downs on two rows: the selection stops at the last row.
        IdleSteps steps({Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
        CString chosen;
        ASSERT_TRUE(dialogs.ChooseUploadFile(0, chosen));
        EXPECT_EQ(Utf8(chosen), "\\chooser\\a-dir\\in-a.txt");
    }
    // Up through "..", the last row there: the file chosen moves the stored folder with it.
    {
        std::deque<std::function<void()>> keys = {Key(VK_DOWN), Key(VK_RETURN)};
        // Nine downs on six rows also end on the last one, z.txt. If the selection wrapped round,
        // the ninth would land on row 2, b-dir.
        for (int row = 0; row <= 8; ++row)
            keys.push_back(Key(VK_DOWN));
        keys.push_back(Key(VK_RETURN));
        IdleSteps steps(std::move(keys));
        CString chosen;
        ASSERT_TRUE(dialogs.ChooseUploadFile(0, chosen));
        EXPECT_EQ(Utf8(chosen), "\\chooser\\z.txt");
        EXPECT_EQ(Utf8(Stored()), "\\chooser\\");
    }
    // Cancelled: the stored folder stays.
    {
        IdleSteps steps({Key(VK_F2)});
        CString chosen;
        EXPECT_FALSE(dialogs.ChooseUploadFile(0, chosen));
        EXPECT_EQ(Utf8(Stored()), "\\chooser\\");
    }
}

} // namespace
} // namespace tovix::test
