#pragma once

#include "base/thread/MEvent.h"
#include "base/thread/MLock.h"
#include "base/thread/MRefData.h"
#include "base/thread/MThread.h"

#include <atomic>
#include <vector>

class IHttpSession;

// What the watchdog knows of one worker's connection.
class HttpWatchRecord
{
public:
    // Once every 11 chunks: activity the watchdog sees.
    void Tick();
    // Marks the connection receiving (with its session) or not; either is activity.
    void SetActive(bool active, IHttpSession* session);
    // Closes the watched session, if any, so that its blocked read returns.
    void Abort();
    // The watchdog's look after a check interval: true when the connection was closed for a second interval
    // without activity.
    bool Check();
    // The watchdog closed the connection since it was last marked active.
    bool WasAborted();

private:
    int m_chunks = 0;
    IHttpSession* m_session = nullptr;
    zentlib::MEvent m_event;
    zentlib::MLock m_lock;
    bool m_active = false;
    bool m_stale = false;
    bool m_aborted = false;
};

// The watched connections of every download worker.
class IDownHttpList : public zentlib::MThread, public zentlib::MRefData
{
public:
    virtual bool Launch() = 0;
    virtual void Add(HttpWatchRecord* record) = 0;
    virtual void Remove(HttpWatchRecord* record) = 0;
};

// One process-wide watchdog thread: every check interval it looks at each active connection and closes one
// that showed no activity for two intervals in a row (100 to 150 s).
class MHttpManageThread : public IDownHttpList
{
public:
    static constexpr DWORD kCheckIntervalMs = 50000;

    // The process's watchdog, made and launched on first use.
    static MHttpManageThread* GetInstance();

    MHttpManageThread();
    ~MHttpManageThread() override;

    void Run() override;
    void OnExit() override;
    bool Launch() override;
    void Add(HttpWatchRecord* record) override;
    void Remove(HttpWatchRecord* record) override;
    // Connections watched now.
    int WatchedCount();

private:
    std::vector<HttpWatchRecord*> m_records;
    std::atomic<bool> m_stop{false};
    zentlib::MEvent m_event;
    zentlib::MLock m_lock;
};
