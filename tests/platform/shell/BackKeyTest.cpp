/*
 * Checks that a back key, given as WM_HOTKEY with VK_ESCAPE in the high word of lParam, reaches
 * the focus window as a backspace. The test first drops the focus to see the call fail, then
 * focuses a popup and drains the key messages queued for it.
 */
#include "platform/shell/BackKey.h"

#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(BackKey, TheFocusWindowGetsTheBackKeyAsItsBackspace)
{
    SetFocus(nullptr);
    EXPECT_FALSE(SHSendBackToFocusWindow(WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE))) << "no focus";

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"BackKeyTest";
    RegisterClassW(&windowClass);
    const HWND box = CreateWindowExW(0, u"BackKeyTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr,
                                     nullptr, nullptr, nullptr);
    SetFocus(box);
    EXPECT_TRUE(SHSendBackToFocusWindow(WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE)));
    std::vector<std::string> taken;
    MSG message{};
    while (PeekMessageW(&message, box, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    {
        // TranslateMessage makes the WM_CHAR from the key-down, so it has to run before the next
        // peek.
        TranslateMessage(&message);
        taken.push_back(std::to_string(message.message) + " " + std::to_string(message.wParam));
    }
    // 8 is both VK_BACK and the backspace character.
    EXPECT_EQ(taken,
              (std::vector<std::string>{std::to_string(WM_KEYDOWN) + " 8", std::to_string(WM_CHAR) + " 8",
                                        std::to_string(WM_KEYUP) + " 8"}));
    DestroyWindow(box);
}

} // namespace
