/*
 * Binds CWnd objects to real windows and checks which messages reach the object, and what the
 * window does once the two are parted. Journal notes each message and then passes it to CWnd,
 * while Taker sits on top of Journal and answers one message itself. The windows are children of
 * the parent that the WindowKit fixture makes in its set-up.
 */
#include "platform/mfc/CWnd.h"

#include "tests/platform/mfc/WindowKit.h"

#include <vector>

namespace tovix::test
{
namespace
{

// Writes down the messages it is handed and takes the key messages its `taken` key names.
class Journal : public CWnd
{
public:
    std::vector<UINT> messages;
    UINT taken = 0;
    bool destroyedOnce = false;

    // Compares wParam alone, whatever the message is, so the default `taken` of 0 would take a
    // message whose wParam is 0.
    BOOL PreTranslateMessage(MSG* message) override { return message->wParam == taken; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class handles it, so messages sent during that handling are listed
        // after the one that caused them.
        messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The flag ends up true after a single call made once m_hWnd is cleared; a second call, or one
    // made while the handle is still set, leaves it false.
    void PostNcDestroy() override { destroyedOnce = !destroyedOnce && !m_hWnd; }
};

class Window : public WindowKit
{
};

TEST_F(Window, AMadeWindowHandsItsObjectEveryMessageFromItsFirstToItsLast)
{
    Journal window;
    ASSERT_TRUE(window.CreateEx(0, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, parent, 3));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.GetSafeHwnd()), &window);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front(), WM_NCCREATE);
    EXPECT_EQ(window.GetDlgCtrlID(), 3);
    // Kept because the object forgets its handle on destruction, and the look-up by the old handle
    // below still needs it.
    const HWND handle = window.GetSafeHwnd();
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.messages.back(), WM_NCDESTROY);
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
    EXPECT_TRUE(window.destroyedOnce);
    EXPECT_FALSE(window.DestroyWindow());
}

TEST_F(Window, ADetachedWindowGetsTheDefaultHandlingAndOutlivesItsObject)
{
    HWND handle = nullptr;
    {
        Journal window;
        ASSERT_TRUE(window.CreateEx(0, u"", WS_CHILD, RECT{0, 0, 50, 50}, parent, 3));
        handle = window.Detach();
        // Counted after Detach, so whatever creation and detaching sent does not blur the
        // comparison.
        const size_t seen = window.messages.size();
        SendMessageW(handle, WM_USER, 0, 0);
        EXPECT_EQ(window.messages.size(), seen);
    }
    EXPECT_TRUE(IsWindow(handle));
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle)) << "WM_CLOSE's default handling destroys it";
}

TEST_F(Window, TheLoopOffersAMessageToItsWindowAndThenToEachParent)
{
    Journal outer;
    Journal inner;
    ASSERT_TRUE(outer.CreateEx(0, u"", WS_CHILD, RECT{0, 0, 100, 100}, parent, 1));
    // The walk goes from inner to outer and then to the kit's parent, so VK_TAB passes both
    // journals untaken.
    ASSERT_TRUE(inner.CreateEx(0, u"", WS_CHILD, RECT{0, 0, 50, 50}, outer.GetSafeHwnd(), 2));
    outer.taken = VK_ESCAPE;
    inner.taken = VK_RETURN;
    struct Row
    {
        UINT key;
        HWND stop;
        BOOL taken;
    };
    const Row rows[] = {
        {VK_RETURN, nullptr, TRUE},              // by the window itself
        {VK_ESCAPE, nullptr, TRUE},              // by its parent
        {VK_ESCAPE, outer.GetSafeHwnd(), FALSE}, // the walk stops before the parent
        {VK_TAB, nullptr, FALSE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        MSG message = {inner.GetSafeHwnd(), WM_KEYUP, row.key, 0, 0, {}};
        EXPECT_EQ(CWnd::WalkPreTranslateTree(row.stop, &message), row.taken);
    }
}

// A window procedure of its own class: WM_USER + 1 answers 42.
LRESULT ForeignProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_USER + 1 ? 42 : DefWindowProcW(window, message, wParam, lParam);
}

// Takes WM_USER + 2 (answers 7) and leaves the rest to the window's procedure.
class Taker : public Journal
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return message == WM_USER + 2 ? 7 : Journal::WindowProc(message, wParam, lParam);
    }
};

TEST_F(Window, ASubclassedWindowHandsWhatItsObjectLeavesToTheProcedureItHad)
{
    // The static registers the class once per process; registering the same name again would fail
    // when the test is repeated.
    static const ATOM foreignClass = []
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &ForeignProcedure;
        windowClass.lpszClassName = u"TovixForeign";
        return RegisterClassW(&windowClass);
    }();
    ASSERT_NE(foreignClass, 0);
    const HWND window =
        CreateWindowExW(0, u"TovixForeign", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    Taker object;
    ASSERT_TRUE(object.SubclassWindow(window));
    EXPECT_FALSE(Taker().SubclassWindow(window)) << "bound already";
    EXPECT_EQ(SendMessageW(window, WM_USER + 2, 0, 0), 7);
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 0, 0), 42);
    // WM_USER + 2 is missing here because Taker answers it before Journal::WindowProc can note it.
    EXPECT_EQ(object.messages, (std::vector<UINT>{WM_USER + 1}));
    EXPECT_EQ(object.Detach(), window);
    // ForeignProcedure leaves this message to DefWindowProcW, which answers 0.
    EXPECT_EQ(SendMessageW(window, WM_USER + 2, 0, 0), 0) << "the old procedure is back";
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 0, 0), 42);
    DestroyWindow(window);
}

} // namespace
} // namespace tovix::test
