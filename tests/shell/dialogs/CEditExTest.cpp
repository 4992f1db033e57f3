/*
 * Checks how an edit control reports changes to its parent and how it paints. The fixture puts
 * DialogProcedure in place of the parent's window procedure, which counts the change messages and
 * records each WM_COMMAND before default handling. The tests type or set text and then read those
 * globals, so SetUp has to clear them before the control exists.
 */
#include "shell/dialogs/CEditEx.h"

#include "render/skin/MSkin.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/screen/Screen.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "tests/platform/mfc/WindowKit.h"

#include <vector>

namespace tovix::test
{
namespace
{

constexpr UINT kEditId = 41;

int g_changes = 0;
std::vector<WPARAM> g_commands;

LRESULT DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEditTextChangedMessage)
        ++g_changes;
    else if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

class EditEx : public WindowKit
{
protected:
    void SetUp() override
    {
        WindowKit::SetUp();
        g_changes = 0;
        g_commands.clear();
        SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProcedure));
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 40}, parent, kEditId));
        edit.SetFocus();
        Pump();
    }
    void TearDown() override
    {
        edit.DestroyWindow();
        WindowKit::TearDown();
    }

    CEditEx edit;
};

TEST_F(EditEx, SendsEveryChangeToItsDialogInsteadOfEnChange)
{
    EXPECT_TRUE(edit.HasFocus());
    tovix::screen::TypeText(u"ab");
    Pump();
    EXPECT_EQ(g_changes, 2);
    // No Pump follows: the count must already be 3 when ReplaceSel returns, so the notification
    // has to arrive synchronously.
    edit.ReplaceSel(u"c");
    EXPECT_EQ(g_changes, 3);
    for (WPARAM command : g_commands)
        EXPECT_NE(HIWORD(command), EN_CHANGE);
    // Text set by the program is not reported, so the count stays at 3.
    edit.SetWindowText(u"set, not typed");
    EXPECT_EQ(g_changes, 3);
}

TEST_F(EditEx, PaintsOnTheSkinsListColourAndLosesItsBorder)
{
    edit.RemoveBorder();
    EXPECT_EQ(edit.GetStyle() & WS_BORDER, 0u);
    Pump();
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(tovix::gdi::ReadPixels(GetDC(edit.GetSafeHwnd()), pixels, width, height));
    const DWORD skin = MSkin::GetCurrent()->nativeControls.list.GetColor();
    // The buffer is row-major: this is row 2, column 1, and the next check is row 28, column 180
    // of the 190 by 30 control.
    EXPECT_EQ(pixels[static_cast<std::size_t>(width * 2 + 1)], skin) << "at the corner, where a border was";
    EXPECT_EQ(pixels[static_cast<std::size_t>(width * 28 + 180)], skin);
}

} // namespace
} // namespace tovix::test
