#include "net/services/MManager443Socket.h"

#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "net/conn/WapProxySetting.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace
{
constexpr int kMaxNoopSeconds = 999;
constexpr int kTunnelPort = 443;
} // namespace

TunnelRequest::TunnelRequest(const unsigned char* head, int headLength, const unsigned char* body,
                             int bodyLength)
{
    headLength = head ? std::max(headLength, 0) : 0;
    bodyLength = body ? std::max(bodyLength, 0) : 0;
    length = headLength + bodyLength;
    bytes.reset(new unsigned char[static_cast<size_t>(length) + 1]);
    if (headLength > 0)
        std::memcpy(bytes.get(), head, static_cast<size_t>(headLength));
    if (bodyLength > 0)
        std::memcpy(bytes.get() + headLength, body, static_cast<size_t>(bodyLength));
    bytes[static_cast<size_t>(length)] = 0;
}

MManager443Socket::MManager443Socket() = default;

MManager443Socket::~MManager443Socket()
{
    Stop();
}

MManager443Socket& MManager443Socket::GetInstance()
{
    // Ended with the process's other statics: its destructor stops the thread before the object goes.
    static MManager443Socket tunnel;
    return tunnel;
}

void MManager443Socket::SetNoopInterval(int seconds)
{
    if (seconds >= 1 && seconds <= kMaxNoopSeconds)
        m_noopSeconds = seconds;
}

int MManager443Socket::QueueRequest(const unsigned char* head, int headLength, const unsigned char* body,
                                    int bodyLength, const CString& target)
{
    auto request = std::make_unique<TunnelRequest>(head, headLength, body, bodyLength);
    bool queued = false;
    {
        // Looked at under the queue's lock, which the ending thread holds while it lets go of its queue: a
        // request that comes after that starts the next thread instead of waiting where no thread looks.
        MLockGuard guard(&m_lock);
        if (!target.IsEmpty())
            m_targetWithPort = target;
        if (m_running)
        {
            m_queue.push_back(std::move(request));
            queued = true;
        }
    }
    if (!queued)
    {
        StartIfIdle();
        return 1;
    }
    m_event.Set();
    if (!target.IsEmpty())
        m_idleSeconds = 0;
    return 1;
}

void MManager443Socket::StartIfIdle()
{
    MLockGuard guard(&m_startLock);
    if (m_running)
        return;
    WaitForExit(); // a thread that ended by itself is gone before the next one starts
    m_stop = false;
    m_running = true;
    if (!Start())
        m_running = false;
}

void MManager443Socket::Stop()
{
    MLockGuard guard(&m_startLock);
    m_stop = true;
    m_event.Set();
    m_socket.Close(); // wakes the thread in a wait for an answer
    // NOTE: the tunnel counts as stopped only once its thread has ended, so that a request arriving meanwhile
    // cannot start a second thread beside it.
    WaitForExit();
    m_running = false;
}

void MManager443Socket::Run()
{
    Connect();
    m_idleSeconds = 0;
    while (ShouldGoOn())
    {
        const int interval = m_noopSeconds;
        const DWORD woken = m_event.Wait(static_cast<DWORD>(interval) * 1000);
        if (!ShouldGoOn())
            break;
        if (woken == WAIT_TIMEOUT)
        {
            QueueKeepAlive();
            if (AddIdleTime(interval))
                break;
        }
        else if (!SendQueue())
        {
            Connect();
            if (AddIdleTime(interval))
                break;
        }
    }
    {
        // NOTE: what a tunnel that ended did not send is dropped, not sent by the next one.
        MLockGuard guard(&m_lock);
        m_queue.clear();
        m_running = false;
    }
    // Closed only once the tunnel counts as ended, so that a request which follows the close starts the next.
    m_socket.Close();
}

bool MManager443Socket::Connect()
{
    CString target;
    {
        MLockGuard guard(&m_lock);
        target = m_targetWithPort;
    }
    if (target.IsEmpty())
        return false;
    if (!m_socket.Connect(WapProxySetting::GetDefaultHost().c_str(), WapProxySetting::GetDefaultPort()))
        return false;
    if (m_stop)
    {
        // Stop came while connecting: its close may have gone before the socket was there.
        m_socket.Close();
        return false;
    }
    const int colon = target.ReverseFind(u':');
    const CString host = colon >= 1 ? target.Left(colon) : target;
    const std::string request =
        "CONNECT " + ToUtf8String(host) + ":" + std::to_string(kTunnelPort) + " HTTP/1.1\r\n\r\n";
    const int length = static_cast<int>(request.size());
    unsigned char answer[kAnswerBytes + 1];
    int count = 0;
    if (m_socket.Send(reinterpret_cast<const unsigned char*>(request.data()), length) == length)
        count = ReadAnswer(answer);
    if (count > 0)
    {
        answer[count] = 0;
        if (std::strstr(reinterpret_cast<const char*>(answer), "200"))
            return true;
    }
    m_socket.Close();
    return false;
}

bool MManager443Socket::SendQueue()
{
    // Only this thread removes requests, so the pointers stay valid outside the lock.
    std::vector<TunnelRequest*> batch;
    {
        MLockGuard guard(&m_lock);
        for (const std::unique_ptr<TunnelRequest>& request : m_queue)
            batch.push_back(request.get());
    }
    if (batch.empty())
        return true; // NOTE: a wake-up for requests an earlier batch took has nothing to wait an answer for
    bool sent = true;
    for (const TunnelRequest* request : batch)
    {
        if (m_socket.Send(request->bytes.get(), request->length) != request->length)
        {
            m_socket.Close();
            sent = false;
            break;
        }
    }
    if (sent)
    {
        unsigned char answer[kAnswerBytes];
        sent = ReadAnswer(answer) > 0;
    }
    MLockGuard guard(&m_lock);
    if (sent)
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(batch.size()));
    else
        m_queue.clear();
    return sent;
}

void MManager443Socket::QueueKeepAlive()
{
    CString target;
    {
        MLockGuard guard(&m_lock);
        target = m_targetWithPort;
    }
    const std::string head = "POST cmd=noop HTTP/1.1\r\nHost: " + ToUtf8String(target) +
                             "\r\nContent-Type: text/html\r\nUser-Agent: TOVIX6.0\r\n\r\n";
    QueueRequest(reinterpret_cast<const unsigned char*>(head.data()), static_cast<int>(head.size()), nullptr,
                 0, CString());
}

int MManager443Socket::ReadAnswer(unsigned char* buffer)
{
    if (!m_socket.WaitReadable(kAnswerWaitSeconds))
        return -1;
    return m_socket.Recv(buffer, kAnswerBytes);
}

bool MManager443Socket::ShouldGoOn() const
{
    if (m_stop)
        return false;
    UserSettings* settings = UserSettings::GetInstance();
    {
        MLockGuard guard(settings->Lock());
        if (!settings->webAcceleration)
            return false;
    }
    return WapProxySetting::GetInstance().IsProxyMode();
}

bool MManager443Socket::AddIdleTime(int seconds)
{
    return (m_idleSeconds += seconds) > kMaxIdleSeconds;
}
