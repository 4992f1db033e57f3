/*
 * Closes download connections that have gone silent, so that a worker blocked in a read gets
 * control back. Workers report activity through their record, and one shared thread looks at the
 * registered records after each quiet wait. The list's lock is taken before a record's lock.
 */
#include "download/MHttpManageThread.h"

#include "net/http/IHttpSession.h"

#include <algorithm>

void HttpWatchRecord::Tick()
{
    MLockGuard guard(&m_lock);
    // The first ten calls only count; the eleventh resets the count and signals.
    if (++m_chunks <= 10)
        return;
    m_chunks = 0;
    m_stale = false;
    m_event.Set();
}

void HttpWatchRecord::SetActive(bool active, IHttpSession* session)
{
    MLockGuard guard(&m_lock);
    m_active = active;
    m_session = session;
    m_stale = false;
    // Cleared only on activation, so a worker can still ask WasAborted after marking itself
    // inactive.
    if (active)
        m_aborted = false;
    m_event.Set();
}

void HttpWatchRecord::Abort()
{
    MLockGuard guard(&m_lock);
    if (m_session)
        m_session->Close();
}

bool HttpWatchRecord::Check()
{
    MLockGuard guard(&m_lock);
    if (!m_active || m_event.Wait(0) == WAIT_OBJECT_0)
        return false;
    if (!m_stale)
    {
        // The first silent look only marks the record; a second one in a row closes the
        // connection.
        m_stale = true;
        return false;
    }
    m_active = false;
    m_aborted = true;
    m_event.Set();
    // Abort takes m_lock again on this thread, so the lock has to be re-entrant.
    Abort();
    return true;
}

bool HttpWatchRecord::WasAborted()
{
    MLockGuard guard(&m_lock);
    return m_aborted;
}

MHttpManageThread* MHttpManageThread::GetInstance()
{
    // Lives until the program ends, as its thread does.
    static MHttpManageThread* watchdog = []
    {
        auto* made = new MHttpManageThread;
        made->Launch();
        return made;
    }();
    return watchdog;
}

MHttpManageThread::MHttpManageThread() = default;

MHttpManageThread::~MHttpManageThread()
{
    m_stop = true;
    m_event.Set();
    WaitForExit();
}

bool MHttpManageThread::Launch()
{
    m_stop = false;
    AddRef(); // the thread's own, released by OnExit
    if (Start())
        return true;
    Release();
    return false;
}

void MHttpManageThread::Run()
{
    while (!m_stop)
    {
        if (m_event.Wait(kCheckIntervalMs) == WAIT_OBJECT_0)
            return;
        // Held for the whole pass: once Remove returns, the pass no longer touches that record.
        MLockGuard guard(&m_lock);
        for (HttpWatchRecord* record : m_records)
            record->Check();
    }
}

void MHttpManageThread::OnExit()
{
    Release();
}

void MHttpManageThread::Add(HttpWatchRecord* record)
{
    MLockGuard guard(&m_lock);
    m_records.push_back(record);
}

void MHttpManageThread::Remove(HttpWatchRecord* record)
{
    MLockGuard guard(&m_lock);
    std::erase(m_records, record);
}

int MHttpManageThread::WatchedCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_records.size());
}
