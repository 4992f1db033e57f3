#pragma once

// The browser windows as the program runs them: the one window manager, the input dispatch over a listener
// chain that records what reaches it, and the UI application object's view handing the UI bridge's messages
// to the dispatch as the program's view does. The test's windows are real browser windows that write what
// reaches them into the same journal; a special one stands for the download window.

#include "ui/window/DisplayEngine.h"
#include "ui/window/MPenState.h"
#include "ui/window/MWinManager.h"

#include "render/zone/IDisplayZone.h"
#include "contracts/ICmdListener.h"
#include "tests/support/NarrowText.h"
#include "tests/support/UIAppView.h"
#include "tests/support/RecordingChrome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

// A journal written from the UI thread and read by the test after its threads ended.
class Journal
{
public:
    void Add(const std::string& line)
    {
        std::lock_guard guard(m_lock);
        m_lines.push_back(line);
    }
    // The lines so far, taken out.
    std::vector<std::string> Take()
    {
        std::lock_guard guard(m_lock);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

inline std::string Hex(UINT value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// A browser window named in the journal; answers the commands and timer ids the test gives it and leaves
// everything else to the real window.
class JournalWindow : public DisplayEngine
{
public:
    JournalWindow(std::string label, Journal& journal, bool special = false)
        : m_label(std::move(label)), m_journal(journal), m_special(special)
    {
        if (special)
            SetName(u"download");
    }

    const std::string& Label() const { return m_label; }

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override
    {
        m_journal.Add(m_label + " " + Hex(command));
        const auto taken = commandAnswers.find(command);
        return taken != commandAnswers.end() ? taken->second
                                             : DisplayEngine::OnCommand(command, argument, notify);
    }
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override
    {
        m_journal.Add(m_label + " " + Narrow(text));
        const auto action = urlActions.find(Narrow(text));
        if (action != urlActions.end())
            action->second();
        return DisplayEngine::OnUrl(text, notify);
    }
    LRESULT OnPosted(MPageRequest* request) override
    {
        m_journal.Add(m_label + " posted " + Narrow(request->url));
        return DisplayEngine::OnPosted(request);
    }
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify) override
    {
        m_journal.Add(m_label + " timer " + Hex(static_cast<UINT>(id)));
        return timerAnswer;
    }
    bool IsSpecial() override { return m_special; }

    std::map<UINT, LRESULT> commandAnswers;
    // What the window does on a text before it handles it.
    std::map<std::string, std::function<void()>> urlActions;
    int timerAnswer = 1;

private:
    std::string m_label;
    Journal& m_journal;
    bool m_special;
};

// The chain: every command, text and request that reaches it, with the window whose sink came along ("none"
// without one), and then, as in the program, the window manager last.
class JournalChain : public ICmdListener
{
public:
    explicit JournalChain(Journal& journal) : m_journal(journal) {}

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override
    {
        m_journal.Add("chain " + Hex(command) + " from " + Source(notify));
        return MWinManager::GetInstance().OnCommand(command, argument, notify);
    }
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override
    {
        m_journal.Add("chain " + Narrow(text) + " from " + Source(notify));
        return -1;
    }
    LRESULT OnPosted(MPageRequest* request, IUINotify* notify) override
    {
        m_journal.Add("chain posted " + Narrow(request->url) + " mode " + std::to_string(request->mode) +
                      " from " + Source(notify));
        return -1;
    }

private:
    static std::string Source(IUINotify* notify)
    {
        MWinManager& windows = MWinManager::GetInstance();
        for (int index = 0; index < windows.GetCount(); index++)
        {
            DisplayEngine* window = windows.GetWindowAt(index);
            if (window->GetNotify() != notify)
                continue;
            auto* named = dynamic_cast<JournalWindow*>(window);
            return named ? named->Label() : "plain";
        }
        return notify ? "unlisted" : "none";
    }

    Journal& m_journal;
};

class BrowserWindowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.onCommand = [this](MCommandRecord& record, LPARAM source)
        { return m_dispatch.DispatchCommand(record.command, record.argument, source); };
        m_view.onUrl = [this](LPCWSTR text, LPARAM source) { return m_dispatch.RunUrlCommand(text, source); };
        m_view.onPosted = [this](MPageRequest* request, LPARAM source)
        { return m_dispatch.DispatchPosted(request, source); };
        windows.ResetWindows();
    }
    void TearDown() override { windows.ResetWindows(); }

    // The manager's windows made of the layout's words, "N" normal and "D" special, named by their place
    // ("N0 N1 D2"); the word with a "*" is current.
    void Build(const std::string& layout)
    {
        windows.ResetWindows();
        int current = 0;
        int place = 0;
        for (size_t start = 0; start < layout.size();)
        {
            size_t end = layout.find(' ', start);
            if (end == std::string::npos)
                end = layout.size();
            const std::string word = layout.substr(start, end - start);
            if (word.find('*') != std::string::npos)
                current = place;
            const bool special = word[0] == 'D';
            windows.AddWindow(
                zentlib::MakeRef<JournalWindow>(word.substr(0, 1) + std::to_string(place), journal, special),
                true);
            place++;
            start = end + 1;
        }
        windows.CloseAt(0); // the plain window of ResetWindows
        windows.SwitchTo(current);
        journal.Take();
    }

    // The windows in order, the current one marked "*" and each active one "+".
    std::string Layout()
    {
        std::string layout;
        for (int index = 0; index < windows.GetCount(); index++)
        {
            DisplayEngine* window = windows.GetWindowAt(index);
            auto* named = dynamic_cast<JournalWindow*>(window);
            layout += (layout.empty() ? "" : " ") + (named ? named->Label() : std::string("plain"));
            if (index == windows.GetCurrentIndex())
                layout += "*";
            if (window->IsActive())
                layout += "+";
        }
        return layout;
    }

    JournalWindow& Window(int index) { return dynamic_cast<JournalWindow&>(*windows.GetWindowAt(index)); }

    Journal journal;
    JournalChain chain{journal};
    MPenState m_dispatch{chain,
                         {[this] { journal.Add("build bars"); },
                          [this](int skin) { journal.Add("skin " + std::to_string(skin)); }}};
    UIAppView m_view;
    RecordingChrome chrome;
    MWinManager& windows = MWinManager::GetInstance();
};

} // namespace tovix::test
