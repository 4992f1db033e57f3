#pragma once

// Browser windows as the program shows them, for the chrome probe and the benchmarks: the UI application
// object's view at the screen's size handing its messages to the browser's dispatch, the one set of shared
// bars, the window manager's windows, pages loaded into a window's own sink by the direct road, and the
// view's paint of the current window. Header only: the programs that use it link the ui library.

#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "contracts/ICmdListener.h"
#include "contracts/ILoadBean.h"
#include "contracts/MPageRequest.h"
#include "pageload/road/PageLoaders.h"
#include "platform/kernel/Kernel.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"
#include "render/gfx/MUIApp.h"
#include "tests/support/ViewWindow.h"
#include "ui/chrome/ChromeParts.h"
#include "ui/chrome/MChromeSet.h"
#include "ui/window/DisplayEngine.h"
#include "ui/window/MPenState.h"
#include "ui/window/MWinManager.h"

#include <memory>
#include <string>

namespace tovix::test
{

class BrowserScene
{
public:
    // A load that has not ended by then has failed.
    static constexpr DWORD kLoadWaitMs = 20000;

    BrowserScene() = default;
    ~BrowserScene()
    {
        for (int index = 0; index < m_windows.GetCount(); index++)
            m_windows.GetWindowAt(index)->GetNotify()->CancelPending();
        Pump();
        m_windows.ResetWindows();
        m_chrome.reset();
    }
    BrowserScene(const BrowserScene&) = delete;
    BrowserScene& operator=(const BrowserScene&) = delete;

    // The scenes' settings: page transitions off, the tab bar shown, no top panel, the read-ahead off (a
    // program that ends with its pages must leave no read-ahead job running on the work pool).
    static void UseSceneSettings()
    {
        UserSettings& settings = *UserSettings::GetInstance();
        MLockGuard guard(settings.Lock());
        settings.switchSpeed = 0;
        settings.barDisplay = 1;
        settings.topPanel = 0;
        settings.preloadOff = 1;
    }

    // The view at the screen's size, the shared bars in the skin of the index and one empty window; false
    // when the view cannot be made. The device is open and the UI fonts are made.
    bool Open(int skin)
    {
        m_width = GetSystemMetrics(SM_CXSCREEN);
        m_height = GetSystemMetrics(SM_CYSCREEN);
        if (!m_view.Open(m_width, m_height))
            return false;
        m_view.onCommand = [this](MCommandRecord& record, LPARAM source)
        { return m_dispatch.DispatchCommand(record.command, record.argument, source); };
        m_view.onUrl = [this](LPCWSTR text, LPARAM source) { return m_dispatch.RunUrlCommand(text, source); };
        m_view.onPosted = [this](MPageRequest* request, LPARAM source)
        { return m_dispatch.DispatchPosted(request, source); };
        m_view.onPaint = [this] { PaintCurrent(); };
        m_chrome = std::make_unique<MChromeSet>(m_parts);
        m_chrome->ApplySkin(skin);
        m_windows.ResetWindows();
        return true;
    }

    // The device address loaded into the window at the index by the direct road, until the load has ended;
    // false when it did not end in time or brought no page.
    bool Load(int window, const std::string& address)
    {
        IUINotify* notify = m_windows.GetWindowAt(window)->GetNotify();
        MPageRequest request;
        request.url = Utf8ToString(address);
        request.mode = MPageRequest::kModeDirectByServer;
        zentlib::RefPtr<ILoadBean> loader = CreateDirectBean();
        notify->SetPendingAction(zentlib::RefPtr<ILoadBean>(loader).Detach());
        loader->Start(notify, &request);
        const DWORD start = GetTickCount();
        while (notify->HasPending() && GetTickCount() - start < kLoadWaitMs)
        {
            Pump();
            Sleep(1);
        }
        Pump();
        return !notify->HasPending() && notify->GetPage();
    }

    // The listener that hears what the window leaves before the window manager does (null: none).
    void SetListener(ICmdListener* listener) { m_chain.first = listener; }

    // A text as the view hands it to the dispatch, for the current window.
    LRESULT Url(LPCWSTR text) { return m_dispatch.RunUrlCommand(text, 0); }

    // A command as the view hands it to the dispatch, for the current window.
    LRESULT Command(UINT command, UINT_PTR argument)
    {
        return m_dispatch.DispatchCommand(command, argument, 0);
    }

    // A new window in the background, last in the list; answers its index.
    int AddWindow()
    {
        m_windows.AddWindow(zentlib::MakeRef<DisplayEngine>(), true);
        return m_windows.GetCount() - 1;
    }

    // As the program's view paints: the command bar's set for the current window, then the window.
    void PaintCurrent()
    {
        DisplayEngine* window = m_windows.GetCurrent();
        if (!window || !window->HasPage())
            return;
        m_chrome->UpdateForWindow(window);
        window->BindViewEngine();
        window->Paint(window == m_lastPainted ? -1 : 999);
        m_lastPainted = window;
    }

    // The whole view invalidated and its messages run, the paint among them.
    void Repaint()
    {
        InvalidateRect(m_view.Handle(), nullptr, FALSE);
        Pump();
    }

    static void Pump() { ViewWindow::Pump(); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    MChromeSet& Chrome() { return *m_chrome; }
    MWinManager& Windows() { return m_windows; }
    HWND View() const { return m_view.Handle(); }

private:
    // The UI application object's view, at the screen's size.
    class ScreenView : public ViewWindow
    {
    public:
        ~ScreenView() { MUIApp::GetInstance().SetView(nullptr); }

        bool Open(int width, int height)
        {
            if (!Create())
                return false;
            MoveWindow(Handle(), 0, 0, width, height, FALSE);
            MUIApp& app = MUIApp::GetInstance();
            app.SetView(Handle(), this);
            app.SetViewSize(width, height);
            app.SetSlideArea(nullptr);
            return true;
        }
    };

    // After the window, the scene's listener (when it has one), then the window manager, as in the program.
    class WindowsChain : public ICmdListener
    {
    public:
        LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override
        {
            return first ? first->OnUrl(text, notify) : -1;
        }
        LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override
        {
            if (const LRESULT answer = first ? first->OnCommand(command, argument, notify) : -1; answer != -1)
                return answer;
            return MWinManager::GetInstance().OnCommand(command, argument, notify);
        }
        LRESULT OnPosted(MPageRequest* request, IUINotify* notify) override
        {
            return first ? first->OnPosted(request, notify) : -1;
        }

        ICmdListener* first = nullptr;
    };

    int m_width = 0;
    int m_height = 0;
    ScreenView m_view;
    WindowsChain m_chain;
    MPenState m_dispatch{m_chain, {}};
    ChromeParts m_parts;
    std::unique_ptr<MChromeSet> m_chrome;
    MWinManager& m_windows = MWinManager::GetInstance();
    DisplayEngine* m_lastPainted = nullptr;
};

} // namespace tovix::test
