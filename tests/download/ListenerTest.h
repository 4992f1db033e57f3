#pragma once

// The fixture of the download listener's tests: the download test fixture with a centre, the listener, a
// window sink that hands what it is sent back to the listener as the window and the command chain would,
// the application's view (which takes the workers' commands to the listener and answers command texts),
// scripted message boxes and a recording stand-in for the download window and its pages.

#include "contracts/FileChooserRequest.h"
#include "download/IDownloadWindows.h"
#include "download/MDownLoadCmdListener.h"
#include "platform/shell/detail/HandOff.h"
#include "tests/download/DownloadTest.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/UIAppView.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

// A window: records every call; a command it does not answer itself goes on to the listener.
class ChainSink : public RecordingUINotify
{
public:
    explicit ChainSink(MDownLoadCmdListener& listener) : m_listener(listener) {}

    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        const LRESULT own = RecordingUINotify::SendCommand(command, argument);
        return own != -1 ? own : m_listener.OnCommand(command, argument, this);
    }

private:
    MDownLoadCmdListener& m_listener;
};

// The download window and its pages: "window" is its sink once it exists; calls recorded one a line.
class RecordingDownloadWindows : public IDownloadWindows
{
public:
    explicit RecordingDownloadWindows(MDownLoadCmdListener& listener) : m_window(listener)
    {
        ServiceSlot<IDownloadWindows>::Set(this);
    }
    ~RecordingDownloadWindows() override { ServiceSlot<IDownloadWindows>::Set(nullptr); }

    IUINotify* FindDownloadWindow() override { return exists ? &m_window : nullptr; }
    IUINotify* CreateDownloadWindow() override
    {
        Record("CreateDownloadWindow");
        exists = true;
        return &m_window;
    }
    void AddPage(Page page, const CString& text, IUINotify* sink) override
    {
        static const char* const names[] = {"manager", "newdown", "detail"};
        Record(std::string("AddPage ") + names[static_cast<int>(page)] + " \"" + Utf8(text) + "\"" +
               (sink == &m_window ? " in down" : ""));
    }
    void RefreshBars() override { Record("RefreshBars"); }

    std::vector<std::string> Take()
    {
        std::lock_guard guard(m_lock);
        std::vector<std::string> taken;
        taken.swap(m_calls);
        return taken;
    }
    ChainSink& Window() { return m_window; }

    bool exists = false;

private:
    void Record(const std::string& line)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(line);
    }

    ChainSink m_window;
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class ListenerTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        m_centre = std::make_unique<MDownLoadCenterMT>();
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
        tovix::shell::TakeRecordedHandOffs();
        m_view.onCommand = [this](MCommandRecord& record, LPARAM)
        {
            {
                std::lock_guard guard(m_lock);
                m_viewCommands.push_back(record.command);
            }
            if (record.command == kFileChooserCommand)
            {
                m_chooser = *reinterpret_cast<const FileChooserRequest*>(record.argument);
                m_chooserPath = m_chooser.path;
                return LRESULT{1};
            }
            return m_listener.OnCommand(record.command, record.argument, nullptr);
        };
        m_view.onUrl = [this](LPCWSTR text, LPARAM)
        {
            std::lock_guard guard(m_lock);
            m_viewTexts.push_back(Utf8(CString(text)));
            return urlAnswer;
        };
    }

    void TearDown() override
    {
        Pump(); // what was posted to the view reaches the listener before the view goes
        while (Centre().Count() > 0)
            Centre().Delete(0, true);
        DownloadTest::TearDown();
        m_centre.reset();
    }

    static void Pump() { ViewWindow::Pump(); }

    // The texts the view ran since the last call.
    std::vector<std::string> TakeViewTexts()
    {
        std::lock_guard guard(m_lock);
        std::vector<std::string> taken;
        taken.swap(m_viewTexts);
        return taken;
    }
    std::vector<UINT> ViewCommands()
    {
        std::lock_guard guard(m_lock);
        return m_viewCommands;
    }

    MDownLoadCenterMT& Centre() { return *m_centre; }
    MDownTaskMT& TaskAt(int index) { return *static_cast<MDownTaskMT*>(Centre().At(index)); }

    // What the view answers a command text (a dialog page's answer).
    LRESULT urlAnswer = 1;

    std::unique_ptr<MDownLoadCenterMT> m_centre; // made once the device is open
    MDownLoadCmdListener m_listener;
    RecordingDownloadWindows m_windows{m_listener};
    ChainSink m_sink{m_listener};
    UIAppView m_view;
    FileChooserRequest m_chooser;
    CString m_chooserPath;
    std::mutex m_lock;
    std::vector<std::string> m_viewTexts;
    std::vector<UINT> m_viewCommands;
};

} // namespace tovix::test
