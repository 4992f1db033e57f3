#include "platform/window/MessageBox.h"

#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/platform/window/Recorder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// Waits on another thread for the box to show, notes its owner and whether the owner was disabled, then
// gives it the input.
struct BoxDriver
{
    std::atomic<HWND> owner{nullptr};
    std::atomic<bool> ownerDisabled{false};
    std::thread thread;

    BoxDriver(UINT message, WPARAM wParam, LPARAM lParam, HWND expectedOwner)
        : thread(
              [=, this]
              {
                  // The box takes input once it shows, its owner disabled by then.
                  HWND box = nullptr;
                  const bool shown = tovix::test::WaitUntil(
                      [&]
                      {
                          box = FindWindowW(u"TovixMessageBox", nullptr);
                          return box && IsWindowVisible(box);
                      },
                      [] { Sleep(1); });
                  ASSERT_TRUE(shown) << "no message box showed";
                  owner = GetParent(box);
                  ownerDisabled = expectedOwner && !IsWindowEnabled(expectedOwner);
                  PostMessageW(box, message, wParam, lParam);
              })
    {
    }
    ~BoxDriver() { thread.join(); }
};

TEST(MessageBoxes, AnswerTheButtonChosenByKeyOrPen)
{
    tovix::test::TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    tovix::test::Recorder recorder;
    const HWND owner = recorder.Make("owner");
    struct Row
    {
        const char* name;
        UINT type;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int answer;
    };
    // The box is 210 x 120 on the 240 x 320 screen: its buttons lie on the row 92..114 of its client area.
    const Row rows[] = {
        {"Enter takes the first", MB_YESNO, WM_KEYDOWN, VK_RETURN, 0, IDYES},
        {"Escape takes the last", MB_YESNO, WM_KEYDOWN, VK_ESCAPE, 0, IDNO},
        {"Escape of a single button", MB_OK | 0x30, WM_KEYDOWN, VK_ESCAPE, 0, IDOK},
        {"a tap on the second", MB_OKCANCEL, WM_LBUTTONUP, 0, MAKELPARAM(150, 100), IDCANCEL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        int answer = 0;
        {
            BoxDriver driver(row.message, row.wParam, row.lParam, owner);
            answer = MessageBoxW(owner, u"Текст", u"Заголовок", row.type);
            EXPECT_EQ(driver.owner.load(), owner);
            EXPECT_TRUE(driver.ownerDisabled.load());
        }
        EXPECT_EQ(answer, row.answer);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(FindWindowW(u"TovixMessageBox", nullptr), nullptr);
    }
    EXPECT_EQ(MessageBoxW(owner, u"", u"", 0x3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
