#pragma once

#include "base/thread/MEvent.h"
#include "base/thread/MLock.h"
#include "base/thread/MThread.h"
#include "net/http/MTCPSocket.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>
#include <vector>

// One request for the tunnel: its head and body one after the other, with a zero byte after them that the
// length leaves out.
struct TunnelRequest
{
    TunnelRequest(const unsigned char* head, int headLength, const unsigned char* body, int bodyLength);

    std::unique_ptr<unsigned char[]> bytes;
    int length = 0;
};

// The port-443 tunnel: copies of the proxy page requests go, as raw bytes, through the carrier's WAP gateway
// to the proxy server's port 443 (a CONNECT tunnel); the answers are read and dropped. One thread connects,
// sends what is queued and keeps the tunnel alive with "cmd=noop" requests; it ends by itself after more than
// 180 s without a real request, when web acceleration is switched off or requests no longer go through the
// WAP gateway, and on Stop. It may start again with a later request.
class MManager443Socket : public zentlib::MThread
{
public:
    static constexpr int kDefaultNoopSeconds = 5;
    static constexpr int kMaxIdleSeconds = 180;
    static constexpr int kAnswerWaitSeconds = 20;
    static constexpr int kAnswerBytes = 1023;

    MManager443Socket();
    // Stops the tunnel (Stop).
    ~MManager443Socket() override;

    // The process's tunnel; its thread starts with the first request.
    static MManager443Socket& GetInstance();

    // Seconds between keep-alives: 1 to 999 accepted, anything else ignored.
    void SetNoopInterval(int seconds);
    int GetNoopInterval() const { return m_noopSeconds; }
    // A non-empty target ("host:port", the proxy server) replaces the tunnel's target. When the tunnel's
    // thread is not running it is started, and this request is not queued (the page travels by its normal
    // request anyway); otherwise the request is queued and a non-empty target makes the tunnel count as busy
    // again. Answers 1.
    int QueueRequest(const unsigned char* head, int headLength, const unsigned char* body, int bodyLength,
                     const CString& target);
    // Starts the thread when it is not running.
    void StartIfIdle();
    // Ends the thread and waits until it has ended; only then does the tunnel count as stopped, so a request
    // that comes meanwhile never starts a second thread. Not to be called on the tunnel's own thread.
    void Stop();
    bool IsRunning() const { return m_running; }

    // The tunnel's thread.
    void Run() override;

private:
    // Opens the tunnel: the gateway, then "CONNECT host:443"; true when the gateway's answer holds "200".
    // Nothing without a target. A tunnel that does not open leaves the socket closed.
    bool Connect();
    // Sends every queued request, then waits for an answer; the sent ones are dropped, and after a failure
    // all. An empty queue is no failure.
    bool SendQueue();
    // Queues a keep-alive that does not count as a real request.
    void QueueKeepAlive();
    // Reads up to 1023 bytes of answer after waiting up to 20 s; the count, 0 or less for none.
    int ReadAnswer(unsigned char* buffer);
    // Not stopped, web acceleration on, and requests going through the WAP gateway.
    bool ShouldGoOn() const;
    // Adds the interval to the idle time; true when it is then more than 180 s.
    bool AddIdleTime(int seconds);

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_noopSeconds{kDefaultNoopSeconds};
    std::atomic<int> m_idleSeconds{0};
    zentlib::MEvent m_event;    // a request queued, or the tunnel stopped
    zentlib::MLock m_lock;      // the queue and the targets
    zentlib::MLock m_startLock; // the thread's start and stop, one at a time
    std::vector<std::unique_ptr<TunnelRequest>> m_queue;
    CString m_targetWithPort; // as given; the CONNECT names the host before its last ":"
    MTCPSocket m_socket;
};
