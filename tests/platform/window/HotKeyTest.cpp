/*
 * Checks which window gets a registered hot key and what happens to keys nobody registered.
 * Windows made by the fixture write the key messages they receive into one shared list, and a
 * simulated press runs the pending messages and hands that list back, so an expectation shows both
 * the receiver and the order. The single test builds up state as it goes: registrations, owned
 * windows and the foreground carry over from one step to the next, so its steps can't be reordered
 * freely.
 */
#include "platform/window/HotKeys.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/platform/window/Recorder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

class HotKeys : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }

    // A shown window that writes down its keys: "name key-down 112", "name hot 7 0x0 112".
    HWND Make(const std::string& name, DWORD style = WS_VISIBLE, HWND parent = nullptr)
    {
        return m_recorder.Make(name, style, parent, {0, 0, 240, 320},
                               [this, name](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
                               {
                                   // The low word of lParam holds the modifiers and the high word
                                   // the key, so F1 going down reads "bar hot 7 0 112".
                                   if (message == WM_HOTKEY)
                                       m_keys.push_back(name + " hot " + std::to_string(wParam) + " " +
                                                        std::to_string(LOWORD(lParam)) + " " +
                                                        std::to_string(HIWORD(lParam)));
                                   else if (message == WM_KEYDOWN || message == WM_KEYUP)
                                       m_keys.push_back(name + (message == WM_KEYDOWN ? " down " : " up ") +
                                                        std::to_string(wParam));
                                   else
                                       return false;
                                   answer = 0;
                                   return true;
                               });
    }

    std::vector<std::string> Press(UINT key)
    {
        tovix::screen::PressKey(key);
        RunPending();
        // Taking the list also empties it, so the next press reports its own messages alone.
        return std::exchange(m_keys, {});
    }

    TempDir m_device;
    Recorder m_recorder;
    std::vector<std::string> m_keys;
};

using Keys = std::vector<std::string>;

TEST_F(HotKeys, GoToTheLatestWindowInTheForegroundInsteadOfTheFocus)
{
    const HWND frame = Make("frame");
    const HWND bar = Make("bar", WS_CHILD | WS_VISIBLE, frame);
    SetForegroundWindow(frame);
    SetFocus(frame);
    ASSERT_TRUE(RegisterHotKey(bar, 7, MOD_KEYUP, VK_F1));
    ASSERT_TRUE(RegisterHotKey(bar, 8, 0, VK_F2));
    // MOD_KEYUP is 0x1000, so the release arrives as a second WM_HOTKEY with 4096 in its low word.
    EXPECT_EQ(Press(VK_F1), (Keys{"bar hot 7 0 112", "bar hot 7 4096 112"}));
    EXPECT_EQ(Press(VK_F2), (Keys{"bar hot 8 0 113"})) << "no release without MOD_KEYUP";
    EXPECT_EQ(Press(VK_UP), (Keys{"frame down 38", "frame up 38"}));

    // a later registration comes first, and the earlier serves again once it goes
    const HWND second = Make("second", WS_CHILD | WS_VISIBLE, frame);
    ASSERT_TRUE(RegisterHotKey(second, 9, 0, VK_F1));
    EXPECT_EQ(Press(VK_F1), (Keys{"second hot 9 0 112"}));
    // No UnregisterHotKey is called for it: destroying the window is enough to end its
    // registration.
    DestroyWindow(second);
    EXPECT_EQ(Press(VK_F1), (Keys{"bar hot 7 0 112", "bar hot 7 4096 112"}));

    // a window the bar owns (its menu bar) keeps it in front; a dialog of the frame has its own keys
    const HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, bar);
    SetForegroundWindow(owned);
    SetFocus(owned);
    EXPECT_EQ(Press(VK_F2), (Keys{"bar hot 8 0 113"}));
    // The frame owns this one, not the bar, so the bar's F2 is passed over although it is still
    // registered.
    const HWND dialog = Make("dialog", WS_POPUP | WS_VISIBLE, frame);
    SetForegroundWindow(dialog);
    SetFocus(dialog);
    EXPECT_EQ(Press(VK_F2), (Keys{"dialog down 113", "dialog up 113"}));

    EXPECT_TRUE(UnregisterHotKey(bar, 8));
    EXPECT_FALSE(UnregisterHotKey(bar, 8));
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, 0, VK_F1));
    // The bar needs no call of its own, being a child that goes with the frame.
    for (HWND window : {dialog, owned, frame})
        DestroyWindow(window);
}

} // namespace
} // namespace tovix::test
