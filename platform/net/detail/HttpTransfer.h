#pragma once

// One HTTP exchange over libcurl, driven by the thread that asks for it: Start runs until the head of the
// answer has arrived, Read pulls the body (libcurl is paused while enough is waiting). Redirects are not
// followed and bodies are never decompressed; chunked bodies come de-chunked. The first transfer loads
// libcurl (CurlLibrary.h); without it every transfer fails as Internal.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace tovix::net
{

struct CurlLibrary;

// What the transfer reports while it runs, on the thread that drives it.
class TransferEvents
{
public:
    virtual ~TransferEvents() = default;
    virtual void OnConnecting() = 0;
    // The connection (and TLS) is up and the request goes out.
    virtual void OnSending() = 0;
};

// Time limits in milliseconds, 0 for none.
struct TransferLimits
{
    long connectMs = 60000; // connecting and the TLS handshake
    long stallMs = 0;       // fewer than kStallBytesPerSecond on average over this long
    long totalMs = 0;       // the whole exchange
};

struct TransferSetup
{
    TransferLimits limits;
    std::string url; // scheme://host[:port]/path?query, already checked and escaped
    std::string host;
    int port = 0;
    bool secure = false;
    bool post = false;
    std::string body;
    std::vector<std::string> headers; // whole lines
    std::string userAgent;
    std::string proxyHost; // empty: direct
    int proxyPort = 0;
};

// An http or https address taken apart: what a request is built from again.
struct HttpUrlParts
{
    bool secure = false;
    std::string host;
    int port = 0;
    std::string target; // path and query, from "/"
};

// The parts of an absolute http or https address (user information and fragment dropped); false for any other
// address.
bool ParseHttpUrl(const std::string& url, HttpUrlParts& parts);

enum class TransferError
{
    None,
    Cancelled,
    NameNotResolved,
    CannotConnect,
    TimedOut,
    CertificateDate,
    CertificateName,
    CertificateAuthority,
    SecureFailure,
    Reset,
    CutShort,           // the body ended before its Content-Length
    BadFraming,         // chunks that broke or did not end
    ConflictingLengths, // RFC 9112 6.3
    InvalidResponse,
    Internal,
};

class HttpTransfer
{
public:
    // A wait for the answer or its body that sees nothing for this long fails, and so does an exchange past
    // its total limit (both on the kernel clock); connecting has libcurl's own limit.
    static constexpr int kReceiveTimeoutMs = 60000;
    static constexpr long kStallBytesPerSecond = 8;

    HttpTransfer(TransferEvents& events, const std::atomic<bool>& cancelled);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Runs until the head of the final answer (not 1xx) has arrived; false and the reason otherwise.
    bool Start(const TransferSetup& setup, TransferError& error);
    int Status() const { return m_status; }
    // The head's lines as received, the status line first, without their CR LF.
    const std::vector<std::string>& HeadLines() const { return m_head; }
    // The absolute address the first Location of the answer leads to from the request's, or empty.
    std::string RedirectUrl() const;
    // Up to n body bytes, waiting for at least one: their count, 0 at the end of the body, -1 and the reason
    // on a failure.
    long Read(char* buffer, size_t n, TransferError& error);
    // Makes a wait of the driving thread look at the cancel flag now; safe on any thread.
    void Wake();

private:
    template <typename Done> bool Drive(Done done, TransferError& error);
    TransferError ErrorOfResult() const;

    // libcurl's callbacks, with its own signatures.
    friend struct TransferCallbacks;

    TransferEvents& m_events;
    const std::atomic<bool>& m_cancelled;
    const CurlLibrary* m_curl; // null when libcurl cannot be loaded
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    curl_slist* m_resolve = nullptr;
    std::string m_body;
    std::string m_url; // the request's address
    std::vector<std::string> m_head;
    bool m_headDone = false;
    bool m_chunked = false;
    bool m_conflictingLengths = false;
    bool m_uncountableLength = false; // a Content-Length past what libcurl counts
    int m_status = 0;
    std::vector<char> m_buffer; // body bytes waiting, from m_bufferStart on
    size_t m_bufferStart = 0;
    bool m_paused = false;
    bool m_finished = false;
    int m_result = 0; // libcurl's result once finished
    bool m_requestSent = false;
    unsigned long long m_lastProgress = 0;
    unsigned long long m_totalDeadline = 0; // kernel ticks past which the exchange fails; 0: none
};

} // namespace tovix::net
