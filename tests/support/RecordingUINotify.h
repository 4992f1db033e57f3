#pragma once

// A window sink that records what it is asked, one line a call, for tests of code that reports to a browser
// window. Header only: the test programs that use it link the UI services through the libraries they test.

#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "tests/support/NarrowText.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class RecordingUINotify : public IUINotify, public ICurrentNotifySource
{
public:
    MQZPage* GetPage() override { return m_page; }
    void SetPage(MQZPage* page) override { m_page = page; }
    IViewEngine* GetViewEngine() override { return nullptr; }
    void GetClientRect(RECT* out) override { *out = m_clientRect; }
    void Redraw(int now, int what, int bumpRevision) override
    {
        Record("Redraw " + std::to_string(now) + " " + std::to_string(what) + " " +
               std::to_string(bumpRevision));
    }
    void GoHome() override { Record("GoHome"); }
    void AddPage(zentlib::RefPtr<MQZPage>) override { Record("AddPage"); }
    int SetPendingAction(ILoadBean*) override
    {
        Record("SetPendingAction");
        return 1;
    }
    void CancelPending() override { Record("CancelPending"); }
    int HasPending() override { return m_pending; }
    int BeginWait(MPageRequest*) override
    {
        Record("BeginWait");
        return 1;
    }
    void EndAction(ILoadBean*, MPageRequest*) override { Record("EndAction"); }
    // Records the request's URL, marked when no user action started it, and keeps a copy of the request
    // (Posted).
    void PostToWindow(MPageRequest* request) override
    {
        if (!request)
            Record("PostToWindow");
        else
            Record("PostToWindow " + Narrow(request->url) + (request->automatic ? " automatic" : ""));
        std::lock_guard<std::mutex> guard(m_lock);
        if (request)
            m_posted.push_back(*request);
    }
    LRESULT ExecuteUrl(LPCWSTR text) override
    {
        Record("ExecuteUrl " + Narrow(CString(text ? text : u"")));
        return m_urlAnswer;
    }
    // Answers what AnswerCommand set for the command, else -1.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        Record(SendCommandLine(command, argument));
        std::lock_guard<std::mutex> guard(m_lock);
        const auto answer = m_commandAnswers.find(command);
        return answer == m_commandAnswers.end() ? -1 : answer->second;
    }

    // The line a SendCommand records, "SendCommand 0x207 0", and its start up to the argument.
    static std::string SendCommandLine(UINT command, UINT_PTR argument)
    {
        return SendCommandPrefix(command) + std::to_string(static_cast<unsigned long long>(argument));
    }
    static std::string SendCommandPrefix(UINT command)
    {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "SendCommand 0x%X ", command);
        return prefix;
    }

    // As the window manager: this sink is the current window's.
    IUINotify* GetCurrentNotify() override { return this; }

    void AnswerCommand(UINT command, LRESULT answer)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_commandAnswers[command] = answer;
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    std::vector<MPageRequest> Posted()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_posted;
    }

    RECT m_clientRect = {0, 0, 240, 320};
    int m_pending = 0;
    LRESULT m_urlAnswer = 1;

private:
    void Record(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(line);
    }

    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::vector<MPageRequest> m_posted;
    std::map<UINT, LRESULT> m_commandAnswers;
    MQZPage* m_page = nullptr;
};

} // namespace tovix::test
