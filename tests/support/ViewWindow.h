#pragma once

// The window behind the tests' views of the UI application object: a window of the test's thread (shown,
// 240 x 320) that hands the UI bridge's messages and, as the view's handler, its calls from the test's
// thread to the test's hooks, takes the timer arms other threads post, and drives the timer table from its
// window timers, as the program's view does. Header only: the test programs that use it link the drawing
// layer through the libraries they test.

#include "contracts/IViewHandler.h"
#include "render/gfx/MAppTimerTable.h"
#include "render/gfx/MUIBridge.h"

#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

#include <functional>

namespace tovix::test
{

class ViewWindow : public IViewHandler
{
public:
    ViewWindow() = default;
    ~ViewWindow() override { Destroy(); }
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // What the view does with the UI bridge's messages; each answers its message.
    std::function<LRESULT(MCommandRecord& record, LPARAM lParam)> onCommand = [](MCommandRecord&, LPARAM)
    { return LRESULT{-1}; };
    std::function<LRESULT(LPCWSTR text, LPARAM lParam)> onUrl = [](LPCWSTR, LPARAM) { return LRESULT{1}; };
    std::function<LRESULT(MPageRequest* request, LPARAM lParam)> onPosted = [](MPageRequest*, LPARAM)
    { return LRESULT{1}; };
    std::function<void()> onPaint = [] {};
    // The bridge's commands, texts and page requests that came as messages (sent from other threads, or
    // posted).
    int bridgeMessages = 0;

    HWND Handle() const { return m_window; }

    // IViewHandler: the hooks, a command through a record of its own.
    LRESULT OnViewCommand(UINT command, UINT_PTR argument, LPARAM lParam) override
    {
        MCommandRecord record;
        record.command = command;
        record.argument = argument;
        record.free = 0;
        return onCommand(record, lParam);
    }
    LRESULT OnViewUrl(LPCWSTR text, LPARAM lParam) override { return onUrl(text, lParam); }
    LRESULT OnViewPosted(MPageRequest* request, LPARAM lParam) override { return onPosted(request, lParam); }

    // Runs the thread's messages (posted ones, then paints and due timers) until none is left.
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

protected:
    // Makes the window; false when it cannot be made.
    bool Create()
    {
        static const ATOM viewClass = []
        {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &ViewWindow::Procedure;
            windowClass.lpszClassName = u"TovixTestView";
            return RegisterClassW(&windowClass);
        }();
        if (viewClass == 0)
            return false;
        m_window = CreateWindowExW(0, u"TovixTestView", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                   nullptr, nullptr, nullptr);
        if (!m_window)
            return false;
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return true;
    }

    // The window goes, if there is one.
    void Destroy()
    {
        if (!m_window)
            return;
        DestroyWindow(m_window);
        m_window = nullptr;
    }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ViewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message == MUIBridge::kCommandMessage || message == MUIBridge::kUrlMessage ||
            message == MUIBridge::kPostedMessage)
            ++self->bridgeMessages;
        switch (message)
        {
        case MUIBridge::kCommandMessage:
        {
            auto& record = *reinterpret_cast<MCommandRecord*>(wParam);
            const LRESULT answer = self->onCommand(record, lParam);
            record.free = 1;
            return answer;
        }
        case MUIBridge::kUrlMessage:
        {
            const auto text = reinterpret_cast<LPCWSTR>(wParam);
            const LRESULT answer = self->onUrl(text, lParam);
            MUIBridge::GetInstance().UrlHandled(text);
            return answer;
        }
        case MUIBridge::kPostedMessage:
            return self->onPosted(reinterpret_cast<MPageRequest*>(wParam), lParam);
        case MUIBridge::kTimerMessage:
            MAppTimerTable::GetInstance().ArmPostedTimers();
            return 0;
        case WM_TIMER:
            MAppTimerTable::GetInstance().OnTimer(static_cast<INT_PTR>(wParam));
            return 0;
        case WM_PAINT:
        {
            self->onPaint();
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    HWND m_window = nullptr;
};

} // namespace tovix::test
