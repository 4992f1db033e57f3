#pragma once

// The UI application object's view for tests: a full-screen window of the test's thread that handles MUIApp's
// messages as the browser's view does, through hooks the test sets. Header only: the test programs that use
// it link the drawing layer through the libraries they test.

#include "render/gfx/MUIApp.h"

#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovix::test
{

class UIAppView
{
public:
    // What the view does with the messages; each answers its message.
    std::function<LRESULT(MCommandRecord& record, LPARAM lParam)> onCommand = [](MCommandRecord&, LPARAM)
    { return LRESULT{-1}; };
    std::function<LRESULT(LPCWSTR text, LPARAM lParam)> onUrl = [](LPCWSTR, LPARAM) { return LRESULT{1}; };
    std::function<void()> onPaint = [] {};

    // Made shown at 240 x 320 and set as the application's view.
    UIAppView()
    {
        static const ATOM viewClass = []
        {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &UIAppView::Procedure;
            windowClass.lpszClassName = u"TovixTestView";
            return RegisterClassW(&windowClass);
        }();
        EXPECT_NE(viewClass, 0);
        m_window = CreateWindowExW(0, u"TovixTestView", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                   nullptr, nullptr, nullptr);
        EXPECT_NE(m_window, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        MUIApp& app = MUIApp::GetInstance();
        app.SetView(m_window);
        app.SetViewSize(240, 320);
        app.SetSlideArea(nullptr);
    }
    ~UIAppView()
    {
        MUIApp& app = MUIApp::GetInstance();
        app.SetView(nullptr);
        app.SetViewSize(0, 0);
        if (m_window)
            DestroyWindow(m_window);
    }
    UIAppView(const UIAppView&) = delete;
    UIAppView& operator=(const UIAppView&) = delete;

    HWND Handle() const { return m_window; }

    // Runs the thread's messages (posted ones, then paints and due timers) until none is left.
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<UIAppView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        switch (message)
        {
        case MUIApp::kCommandMessage:
        {
            auto& record = *reinterpret_cast<MCommandRecord*>(wParam);
            const LRESULT answer = self->onCommand(record, lParam);
            record.free = 1;
            return answer;
        }
        case MUIApp::kUrlMessage:
        {
            const auto text = reinterpret_cast<LPCWSTR>(wParam);
            const LRESULT answer = self->onUrl(text, lParam);
            MUIApp::GetInstance().UrlHandled(text);
            return answer;
        }
        case MUIApp::kTimerMessage:
            MUIApp::GetInstance().ArmPostedTimers();
            return 0;
        case WM_TIMER:
            MUIApp::GetInstance().OnTimer(static_cast<INT_PTR>(wParam));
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
