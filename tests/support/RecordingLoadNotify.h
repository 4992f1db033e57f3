#pragma once

// The window sink of a page load under test: it records every call (and keeps the requests posted to the
// window) as RecordingUINotify does, keeps the pages the loader hands over (with the window's reference,
// released when the sink goes) as the window's current page, and lets a test wait for the end of the load.
// Header only: the test programs that use it link the page model through the libraries they test.

#include "render/page/MQZPage.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/TestWaits.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tovix::test
{

class RecordingLoadNotify : public RecordingUINotify
{
public:
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        RecordingUINotify::AddPage(page);
        std::lock_guard guard(m_loadLock);
        SetPage(page.Get());
        m_pages.push_back(std::move(page));
    }
    void EndAction(ILoadBean* action, MPageRequest* request) override
    {
        RecordingUINotify::EndAction(action, request);
        std::lock_guard guard(m_loadLock);
        ++m_ends;
        m_ended.notify_all();
    }

    // Waits (up to the wait limit of real time) until EndAction has come count times; true when it did.
    bool WaitForEnd(int count = 1)
    {
        std::unique_lock guard(m_loadLock);
        return m_ended.wait_for(guard, kWaitLimit, [&] { return m_ends >= count; });
    }

    int Ends()
    {
        std::lock_guard guard(m_loadLock);
        return m_ends;
    }

    // The pages handed over, in order; the last is the window's page.
    std::vector<MQZPage*> Pages()
    {
        std::lock_guard guard(m_loadLock);
        std::vector<MQZPage*> pages;
        for (const auto& page : m_pages)
            pages.push_back(page.Get());
        return pages;
    }
    MQZPage* LastPage()
    {
        std::lock_guard guard(m_loadLock);
        return m_pages.empty() ? nullptr : m_pages.back().Get();
    }

private:
    std::mutex m_loadLock;
    std::condition_variable m_ended;
    int m_ends = 0;
    std::vector<zentlib::RefPtr<MQZPage>> m_pages;
};

} // namespace tovix::test
