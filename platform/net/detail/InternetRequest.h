#pragma once

// One WinInet request: its header lines, its body, the exchange (with the redirects it follows itself) and
// the facts of the final answer. Its calls run on the thread that owns it; Cancel may come from any thread.

#include "platform/net/detail/HttpTransfer.h"
#include "platform/net/detail/InternetHandles.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::net
{

class InternetRequest : public InternetObject, private TransferEvents
{
public:
    static constexpr int kMaxRedirects = 20;

    InternetRequest(std::shared_ptr<InternetConnection> connection, bool post, const std::string& object,
                    DWORD flags, DWORD_PTR context);
    ~InternetRequest() override;

    // "Name: value" lines separated by CR LF, as HttpAddRequestHeadersW takes them; false with the last
    // error.
    bool AddHeaders(const std::string& text, DWORD modifiers);
    // Sends the request with the body (following redirects); true once a final head has arrived.
    bool Send(const std::string& body);
    // HttpSendRequestExW: a body of total bytes follows through WriteBody; EndBody sends the request.
    bool BeginBody(DWORD total);
    bool WriteBody(const void* bytes, DWORD length);
    bool EndBody();
    bool Read(void* buffer, DWORD length, DWORD& read);
    // HttpQueryInfo: the value of a level as bytes, or false with the last error.
    bool Query(DWORD level, DWORD* index, std::string& value);
    // The address of the final answer.
    const std::string& Url() const { return m_url; }
    // INTERNET_OPTION_CONNECT_TIMEOUT, _RECEIVE_TIMEOUT or _TOTAL_TIMEOUT; false with the last error.
    bool SetTimeout(DWORD option, DWORD milliseconds);

    void Cancel() override;

private:
    void OnConnecting() override;
    void OnSending() override;
    void Notify(DWORD status, const std::u16string& information);
    // One exchange with the current address; false with the last error.
    bool Exchange();
    enum class Hop
    {
        Final,
        Followed,
        Cancelled,
        TooMany,
    };
    // Moves the request on to the redirect's address after reporting it, while allowed.
    Hop FollowRedirect(bool allowed);
    void StoreCookies() const;
    TransferSetup Setup() const;

    const std::shared_ptr<InternetConnection> m_connection;
    bool m_post;
    const DWORD m_flags;
    std::vector<std::string> m_headers;
    std::string m_body;
    DWORD m_bodyTotal = 0;
    bool m_bodyOpen = false;
    bool m_sent = false;
    bool m_answered = false; // a final head arrived
    HttpUrlParts m_target;   // where the next exchange goes
    std::string m_url;
    TransferLimits m_limits;
    std::mutex m_transferLock; // m_transfer's replacement against Cancel on another thread
    std::unique_ptr<HttpTransfer> m_transfer;
};

} // namespace tovix::net
