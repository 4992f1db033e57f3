#pragma once

// The browser windows as the application shell drives them, for tests of the shell: a window manager, a set
// of shared bars and an input dispatch that write each call into one journal, and browser windows that do the
// same. The dispatch hands commands on to the process's command chain, as the real one does once the window
// declined. Header only: the test programs that use it link the shell through the libraries they test.

#include "contracts/ICmdEngine.h"
#include "tests/support/NarrowText.h"
#include "contracts/BrowserUi.h"
#include "contracts/IWindowChrome.h"
#include "contracts/IDisplayEngine.h"
#include "contracts/IUiDispatch.h"
#include "contracts/IWinManager.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tovix::test
{

using CallJournal = std::vector<std::string>;

// "0xA02"; after it the text of the commands that carry one (0x305, 0x307), or another argument in decimal
// unless it is 0.
inline std::string CommandLine(UINT command, UINT_PTR argument)
{
    char number[16];
    std::snprintf(number, sizeof number, "0x%X", command);
    std::string line = number;
    if ((command == 0x305 || command == 0x307) && argument)
        line += " " + Narrow(CString(reinterpret_cast<LPCWSTR>(argument)));
    else if (command == 0xA20 && argument) // the context menu's point
        line += " " + std::to_string(reinterpret_cast<const POINT*>(argument)->x) + "," +
                std::to_string(reinterpret_cast<const POINT*>(argument)->y);
    else if (argument)
        line += " " + std::to_string(argument);
    return line;
}

class RecordingDisplayEngine : public IDisplayEngine
{
public:
    RecordingDisplayEngine(std::string name, CallJournal& journal)
        : m_name(std::move(name)), m_journal(journal)
    {
    }

    bool HasPage() override { return hasPage; }
    void BindViewEngine() override { m_journal.push_back("BindViewEngine " + m_name); }
    void Paint(int mode) override { m_journal.push_back("Paint " + m_name + " " + std::to_string(mode)); }
    CString GetTitle() override { return title; }

    bool hasPage = true;
    CString title;

private:
    std::string m_name;
    CallJournal& m_journal;
};

class RecordingBrowserUi : public IWinManager, public IWindowChrome, public IUiDispatch
{
public:
    explicit RecordingBrowserUi(CallJournal& journal) : m_journal(journal) {}

    BrowserUi Parts() { return BrowserUi{this, this, this}; }

    IDisplayEngine* GetCurrent() override { return current; }
    void ResetWindows() override { m_journal.push_back("ResetWindows"); }
    int CountAutoRefreshPages(MQZPage*) override { return autoRefreshPages; }
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify*) override
    {
        m_journal.push_back("WinManager " + CommandLine(command, argument));
        return -1;
    }
    void UpdateForWindow(IDisplayEngine*) override { m_journal.push_back("UpdateForWindow"); }
    LRESULT OfferDoubleTap(POINT point) override
    {
        m_journal.push_back("OfferDoubleTap " + std::to_string(point.x) + "," + std::to_string(point.y));
        return doubleTapAnswer;
    }
    void StartUi(bool addressGiven) override
    {
        m_journal.push_back(addressGiven ? "StartUi address" : "StartUi");
        if (onStartUi)
            onStartUi();
    }
    LRESULT DispatchCommand(UINT command, UINT_PTR argument, LPARAM) override
    {
        m_journal.push_back("DispatchCommand " + CommandLine(command, argument));
        return OfferCommand(command, argument, nullptr);
    }
    LRESULT RunUrlCommand(LPCWSTR text, LPARAM) override
    {
        m_journal.push_back("RunUrlCommand " + Narrow(CString(text)));
        return 1;
    }
    LRESULT DispatchPosted(MPageRequest*, LPARAM) override
    {
        m_journal.push_back("DispatchPosted");
        return 1;
    }
    void OnViewResize(const RECT& client) override
    {
        m_journal.push_back("OnViewResize " + std::to_string(client.right - client.left) + "x" +
                            std::to_string(client.bottom - client.top));
    }

    int PreviewPenDown(int x, int y) override
    {
        Pen("PreviewPenDown", x, y);
        return previewAnswer;
    }
    int OnViewPenDown(int x, int y) override { return Pen("OnViewPenDown", x, y); }
    int OnViewPenMove(int x, int y) override { return Pen("OnViewPenMove", x, y); }
    int OnViewPenUp(int x, int y) override { return Pen("OnViewPenUp", x, y); }

    IDisplayEngine* current = nullptr;
    int autoRefreshPages = 0;
    LRESULT doubleTapAnswer = -1;
    // 0: no bar or zone takes a previewed pen down.
    int previewAnswer = 0;
    std::function<void()> onStartUi;

private:
    int Pen(const char* what, int x, int y)
    {
        m_journal.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
        return 1;
    }

    CallJournal& m_journal;
};

} // namespace tovix::test
