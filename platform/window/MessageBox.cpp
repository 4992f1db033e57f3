/*
 * Shows a modal box and returns the answer of the button chosen. MessageBoxW keeps a Box on its
 * stack, points the window's user data at it and runs the thread's messages; Procedure meanwhile
 * paints from the Box and writes the answer into it through Choose, which ends the loop. The owner
 * is disabled for that time and the focus handed back afterwards. The window must be gone before
 * MessageBoxW returns, since it points into the stack.
 */
#include "platform/window/MessageBox.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"
#include "platform/window/detail/PlainClass.h"

#include <string>
#include <vector>

namespace
{

constexpr const char16_t* kClassName = u"TovixMessageBox";
constexpr int kMargin = 6;
constexpr int kButtonHeight = 22;

struct Button
{
    const char16_t* label;
    int answer;
};

struct Box
{
    std::u16string caption;
    std::u16string text;
    std::vector<Button> buttons;
    // Stays 0 when the loop ends without a choice, as on WM_QUIT.
    int answer = 0;
    bool done = false;
};

std::vector<Button> ButtonsOf(UINT type)
{
    // Just the low four bits count, so 0x24 is read as MB_YESNO. The empty list for an unknown
    // type makes MessageBoxW refuse it.
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return {{u"OK", IDOK}};
    case MB_OKCANCEL:
        return {{u"OK", IDOK}, {u"Отмена", IDCANCEL}};
    case MB_YESNO:
        return {{u"Да", IDYES}, {u"Нет", IDNO}};
    default:
        return {};
    }
}

RECT ButtonRect(const RECT& client, std::size_t index, std::size_t count)
{
    // The margins at both sides and between buttons come off first: a client 210 wide with two
    // buttons gives (210 - 18) / 2 = 96, with left edges at 6 and 108. `count` must not be 0;
    // MessageBoxW turns away empty lists before a window exists.
    const int width = (client.right - kMargin * static_cast<int>(count + 1)) / static_cast<int>(count);
    const int left = kMargin + static_cast<int>(index) * (width + kMargin);
    return RECT{left, client.bottom - kMargin - kButtonHeight, left + width, client.bottom - kMargin};
}

void Paint(HWND window, Box& box)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    SetBkMode(dc, TRANSPARENT);
    RECT line = {kMargin, kMargin, client.right - kMargin, kMargin + 16};
    DrawTextW(dc, box.caption.c_str(), -1, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // For a client 120 high the text runs from 28 to 86, one margin above the buttons, which span
    // 92 to 114.
    RECT text = {kMargin, line.bottom + kMargin, client.right - kMargin,
                 client.bottom - 2 * kMargin - kButtonHeight};
    DrawTextW(dc, box.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);
    for (std::size_t index = 0; index < box.buttons.size(); ++index)
    {
        RECT button = ButtonRect(client, index, box.buttons.size());
        Rectangle(dc, button.left, button.top, button.right, button.bottom);
        DrawTextW(dc, box.buttons[index].label, -1, &button, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EndPaint(window, &paint);
}

void Choose(Box& box, int answer)
{
    box.answer = answer;
    box.done = true;
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!box)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message)
    {
    case WM_PAINT:
        Paint(window, *box);
        return 0;
    case WM_KEYDOWN:
        // With a single OK button the first and last are the same, so Escape answers IDOK too.
        if (wParam == VK_RETURN)
            Choose(*box, box->buttons.front().answer);
        else if (wParam == VK_ESCAPE)
            Choose(*box, box->buttons.back().answer);
        return 0;
    case WM_LBUTTONUP:
    {
        RECT client;
        GetClientRect(window, &client);
        const POINT pen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (std::size_t index = 0; index < box->buttons.size(); ++index)
        {
            const RECT button = ButtonRect(client, index, box->buttons.size());
            if (PtInRect(&button, pen))
                Choose(*box, box->buttons[index].answer);
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterBoxClass()
{
    static const ATOM atom = tovix::window::RegisterPlainClass(kClassName, &Procedure);
    return atom != 0;
}

// Runs the thread's messages until the box is answered or WM_QUIT comes (posted again).
void RunModal(Box& box)
{
    tovix::window::RunModalLoop([&box] { return box.done; });
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    Box box{caption ? caption : u"", text ? text : u"", ButtonsOf(type)};
    if (box.buttons.empty() || !RegisterBoxClass())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // On a screen 240 wide the box is 210 wide and starts at x 15.
    const int width = GetSystemMetrics(SM_CXSCREEN) * 7 / 8;
    const int height = 120;
    const HWND window = CreateWindowExW(
        WS_EX_TOPMOST, kClassName, box.caption.c_str(), WS_POPUP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, owner, nullptr, nullptr, nullptr);
    if (!window)
        return 0;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    // EnableWindow answers whether the window was disabled before. An owner already disabled, for
    // example by an outer box, is left so, and having no owner counts as disabled to skip the
    // re-enabling.
    const BOOL ownerWasDisabled = owner ? EnableWindow(owner, FALSE) : TRUE;
    ShowWindow(window, SW_SHOW);
    const HWND focus = SetFocus(window);
    RunModal(box);
    if (!ownerWasDisabled)
        EnableWindow(owner, TRUE);
    DestroyWindow(window);
    // The loop may have run messages that destroyed the former focus window, so it is tested
    // again.
    if (focus && IsWindow(focus))
        SetFocus(focus);
    return box.answer;
}
