#pragma once

// A small real browser window for the tests of the window sink: reference counted, owning its history and
// its sink as DisplayEngine does, and the view of the test's thread that hands the UI bridge's messages to
// the window named in their lParam. Plus a loading thread whose work the test gives.

#include "contracts/WindowCommands.h"
#include "ui/window/IBrowserWindow.h"
#include "ui/window/MPageManager.h"
#include "ui/window/MUINotify.h"

#include "base/thread/MUIBridge.h"
#include "contracts/ILoadBean.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "tests/support/MessageWaits.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{

class TestBrowserWindow final : public IBrowserWindow
{
public:
    // One reference, the creator's (the window manager's); `deleted` (when given) is set when the window
    // goes, `deletedOn` to the thread it went on.
    explicit TestBrowserWindow(std::atomic<bool>* deleted = nullptr, std::thread::id* deletedOn = nullptr)
        : m_deleted(deleted), m_deletedOn(deletedOn)
    {
        m_page = history.GetCurrentPage();
    }

    LONG AddRef() override { return ++m_references; }
    LONG Release() override
    {
        const LONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    MQZPage* GetPage() override { return m_page.load(); }
    void SetPage(MQZPage* page) override { m_page = page; }
    IViewEngine* GetViewEngine() override { return nullptr; }
    void GetClientRect(RECT* out) override { *out = {0, 0, 240, 300}; }
    bool IsActive() override
    {
        if (onActiveAsked)
            onActiveAsked();
        return active.load();
    }

    // A command that reached the window on the UI thread: recorded, then offered to the test's hook and, when
    // that answers -1, to the history.
    LRESULT OnCommand(UINT command, UINT_PTR argument)
    {
        commands.push_back(command);
        const LRESULT answer = onCommand(command, argument);
        return answer != -1 ? answer : history.OnCommand(command, argument, &sink);
    }

    MPageManager history;
    MUINotify sink{this};
    std::atomic<bool> active{true};
    // Called as the sink asks whether the window is active, which it does before every repaint; set before
    // the window is shared with other threads.
    std::function<void()> onActiveAsked;
    // UI thread only.
    std::function<LRESULT(UINT, UINT_PTR)> onCommand = [](UINT, UINT_PTR) { return LRESULT{-1}; };
    std::vector<UINT> commands;

private:
    ~TestBrowserWindow()
    {
        if (m_deletedOn)
            *m_deletedOn = std::this_thread::get_id();
        if (m_deleted)
            *m_deleted = true;
    }

    std::atomic<bool>* m_deleted;
    std::thread::id* m_deletedOn;
    std::atomic<LONG> m_references{1};
    std::atomic<MQZPage*> m_page{nullptr};
};

// The UI thread's view: a window of the test's thread, set as MUIApp's view while it lives. It hands commands
// to the window of their lParam, records command texts and page requests, and counts paints.
class TestWindowView
{
public:
    // Posted by a loading thread when it has ended.
    static constexpr UINT kLoaderDone = WM_USER + 200;

    TestWindowView()
    {
        static const ATOM viewClass = []
        {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &TestWindowView::Procedure;
            windowClass.lpszClassName = u"TovixTestWindowView";
            return RegisterClassW(&windowClass);
        }();
        if (viewClass)
            m_window = CreateWindowExW(0, u"TovixTestWindowView", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                                       nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        MUIApp::GetInstance().SetView(m_window);
    }
    ~TestWindowView()
    {
        MUIApp::GetInstance().SetView(nullptr);
        DestroyWindow(m_window);
    }
    TestWindowView(const TestWindowView&) = delete;
    TestWindowView& operator=(const TestWindowView&) = delete;

    HWND Handle() const { return m_window; }

    // Runs the messages of the test's thread until none is left.
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Serves the test's thread (sends from other threads included) until `count` loaders have ended; false
    // when they did not within the wait's limit.
    bool ServeUntilLoadersEnded(int count)
    {
        return ServeMessagesUntil([&] { return loadersEnded >= count; });
    }

    // What a paint does besides being counted (the status strip reads the sink).
    std::function<void()> onPaint = [] {};
    std::function<LRESULT(LPCWSTR)> onUrl = [](LPCWSTR) { return LRESULT{1}; };
    int paints = 0;
    int loadersEnded = 0;
    // "<text or URL> from <window>" of every command text and page request, in order.
    std::vector<std::string> handOffs;

private:
    static std::string From(const CString& text, LPARAM source)
    {
        return std::string(text.Str().begin(), text.Str().end()) + (source ? " from window" : " from none");
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case MUIBridge::kCommandMessage:
        {
            auto& record = *reinterpret_cast<MCommandRecord*>(wParam);
            if (record.command == WindowCommand::kReleaseWindow)
            {
                reinterpret_cast<IBrowserWindow*>(record.argument)->Release();
                record.free = 1;
                return 0;
            }
            auto* window = static_cast<TestBrowserWindow*>(reinterpret_cast<IBrowserWindow*>(lParam));
            const LRESULT answer = window ? window->OnCommand(record.command, record.argument) : -1;
            record.free = 1;
            return answer;
        }
        case MUIBridge::kUrlMessage:
        {
            const auto text = reinterpret_cast<LPCWSTR>(wParam);
            handOffs.push_back(From(text, lParam));
            const LRESULT answer = onUrl(text);
            MUIBridge::GetInstance().UrlHandled(text);
            return answer;
        }
        case MUIBridge::kPostedMessage:
            handOffs.push_back(From(reinterpret_cast<MPageRequest*>(wParam)->url, lParam));
            return 0;
        case kLoaderDone:
            ++loadersEnded;
            return 0;
        case WM_PAINT:
        {
            ++paints;
            onPaint();
            PAINTSTRUCT paint;
            BeginPaint(m_window, &paint);
            EndPaint(m_window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(m_window, message, wParam, lParam);
        }
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TestWindowView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

// A loading thread as the loaders use the sink: BeginWait, the test's work, EndAction, then a kLoaderDone
// to the view (when given).
class TestLoader : public ILoadBean
{
public:
    using Work = std::function<void(IUINotify& sink, TestLoader& loader)>;

    explicit TestLoader(Work work = {}, HWND view = nullptr) : m_work(std::move(work)), m_view(view) {}

    void Start(IUINotify* notify, MPageRequest*) override
    {
        m_notify = notify;
        MRefThread::Start();
    }
    void Cancel() override { cancelled = true; }
    int Run() override
    {
        m_notify->BeginWait(nullptr);
        if (m_work)
            m_work(*m_notify, *this);
        m_notify->EndAction(this, nullptr);
        if (m_view)
            PostMessageW(m_view, TestWindowView::kLoaderDone, 0, 0);
        return 0;
    }

    std::atomic<bool> cancelled{false};

private:
    Work m_work;
    HWND m_view;
    IUINotify* m_notify = nullptr;
};

} // namespace tovix::test
