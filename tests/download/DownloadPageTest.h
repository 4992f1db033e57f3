#pragma once

// The fixture of the download pages' tests: the download test fixture with the pinned font of the drawing
// layer's tests, a real centre whose tasks download from the range server, the application's view (which
// hands command texts to the shown page's action, as the window does, and records commands), a recording
// window sink and scripted message boxes.

#include "download/pages/MDownManPageEx.h"

#include "base/text/TextConversion.h"
#include "base/thread/MUIBridge.h"
#include "localpages/kit/MLocalPage.h"
#include "platform/gdi/detail/FontSet.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "tests/download/DownloadTest.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/UIAppView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class DownloadPageTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        ASSERT_TRUE(tovix::profile::SetString("fonts", "files", kPinnedFont));
        ASSERT_TRUE(tovix::profile::SetString("fonts", "fallback", ""));
        tovix::gdi::ReloadFonts();
        m_view = std::make_unique<UIAppView>();
        MUIApp& app = MUIApp::GetInstance();
        app.SetupFonts();
        app.SetPageFont(MFont::Get(14, 0));
        app.SetLineSpacing(2);
        m_view->onUrl = [this](LPCWSTR text, LPARAM)
        {
            texts.push_back(Utf8(CString(text)));
            IScriptAction* action = m_page ? m_page->GetScriptAction() : nullptr;
            return action ? LRESULT{action->Execute(text, &sink)} : LRESULT{-1};
        };
        m_view->onCommand = [this](MCommandRecord& record, LPARAM window)
        {
            {
                std::lock_guard guard(m_lock);
                m_commands.push_back(record.command);
            }
            return onViewCommand(record.command, record.argument, window);
        };
        m_centre = std::make_unique<MDownLoadCenterMT>();
    }

    void TearDown() override
    {
        m_page.Reset();
        Pump();
        while (m_centre && m_centre->Count() > 0)
            m_centre->Delete(0, true);
        // The workers' last commands reach the view before the centre goes.
        EXPECT_TRUE(WaitForWorkers(Pump));
        DownloadTest::TearDown();
        m_centre.reset();
        m_view.reset();
    }

    static void Pump() { ViewWindow::Pump(); }

    // The page built from the text, then the one the view hands texts to.
    zentlib::RefPtr<MQZPage> Show(std::unique_ptr<MLocalPage> page, const CString& text = CString())
    {
        m_page = MLocalPage::CreatePage(std::move(page), text, &sink);
        return m_page;
    }
    MDownManPageEx& ShowManager()
    {
        auto page = std::make_unique<MDownManPageEx>(m_centre.get());
        MDownManPageEx& made = *page;
        Show(std::move(page));
        return made;
    }
    // A text run the way the page's controls run theirs: through the view, to the shown page's action.
    static LRESULT Run(const std::string& text)
    {
        return MUIBridge::GetInstance().OpenUrl(Utf8ToString(text));
    }

    // Tasks of the centre in each state, named after it. A finished one is marked unopened as the finished
    // prompt marks it.
    IDownTaskInfo* AddFinished(const CString& name, bool unopened = false)
    {
        IDownTaskInfo* task = AddTask("/ranges/f.bin", name);
        EXPECT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(task), Pump));
        task->SetUnopened(unopened);
        return task;
    }
    // A finished task of a server file holding the bytes.
    IDownTaskInfo* AddFinishedFile(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(WriteFileBytes(m_root.File(name), bytes));
        IDownTaskInfo* task = AddTask("/ranges/" + name, Wide(name));
        EXPECT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(task), Pump));
        return task;
    }
    IDownTaskInfo* AddDownloading(const CString& name, const std::string& path = "/stall/1000/f.bin")
    {
        IDownTaskInfo* task = AddTask(path, name);
        // Until its first answer came.
        EXPECT_TRUE(
            WaitFor([&] { return task->DownloadedBytes() > 0 || task->HasEstablishedRanges(); }, Pump));
        return task;
    }
    IDownTaskInfo* AddPaused(const CString& name)
    {
        IDownTaskInfo* task = AddDownloading(name);
        m_centre->Pause(m_centre->IndexOfId(task->GetId()));
        return task;
    }
    IDownTaskInfo* AddFailed(const CString& name)
    {
        IDownTaskInfo* task = AddTask("/huge/f.bin", name);
        EXPECT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(task), Pump));
        return task;
    }
    IDownTaskInfo* AddTask(const std::string& path, const CString& name)
    {
        EXPECT_TRUE(m_centre->Add(Request(path, name)));
        return m_centre->At(m_centre->Count() - 1);
    }

    // The commands the view took since the last call.
    std::vector<UINT> TakeCommands()
    {
        Pump();
        std::lock_guard guard(m_lock);
        std::vector<UINT> taken;
        taken.swap(m_commands);
        return taken;
    }

    // The sink's calls since the last call.
    std::vector<std::string> TakeSinkCalls()
    {
        std::vector<std::string> calls = sink.Calls();
        std::vector<std::string> taken(calls.begin() + static_cast<long>(m_sinkCallsSeen), calls.end());
        m_sinkCallsSeen = calls.size();
        return taken;
    }

    IDownLoadCenter& Centre() { return *m_centre; }
    MQZPage& Page() { return *m_page; }

    RecordingUINotify sink;
    // What the view answers a command (the UI thread's commands, and the workers' ones) sent for the window
    // (an IBrowserWindow, or 0).
    std::function<LRESULT(UINT command, UINT_PTR argument, LPARAM window)> onViewCommand =
        [](UINT, UINT_PTR, LPARAM) { return LRESULT{1}; };
    // Every text the view ran, in order.
    std::vector<std::string> texts;

private:
    std::unique_ptr<UIAppView> m_view;
    std::unique_ptr<MDownLoadCenterMT> m_centre;
    zentlib::RefPtr<MQZPage> m_page;
    std::mutex m_lock;
    std::vector<UINT> m_commands;
    size_t m_sinkCallsSeen = 0;
};

} // namespace tovix::test
