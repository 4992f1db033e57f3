#pragma once

#include "base/stream/IStreamReader.h"
#include "base/stream/Ibuf.h"
#include "base/thread/MWork.h"
#include "net/http/MHttpRequest.h"
#include "net/http/MHttpResponse.h"
#include "platform/net/WinInet.h"

#include <atomic>
#include <string>

class INotify;

// One request through WinInet with the session's retry policy: up to three tries within 120 s (a download
// has no such budget), 1 s apart, for an answer with no status or with 500, 502 or 504. It works on the
// caller's request record itself; its status callback reports progress and adds the client identity to
// redirects to the maker's sites.
class MWinNetHTTPConnection : public IStreamReader
{
public:
    static constexpr int kTries = 3;
    static constexpr int kTimeBudgetMs = 120000;
    static constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;

    MWinNetHTTPConnection();
    // Closes the handles (on the work pool).
    ~MWinNetHTTPConnection() override;

    // The sink of the status texts; null for none.
    void SetListener(INotify* listener) { m_listener = listener; }
    // Takes the process-wide internet handle of the kind and installs the status callback; false without one.
    bool Open(bool proxy);
    // The tries of one request; true when an answer was obtained.
    bool Send(MHttpRequest& request, MHttpResponse& response, const Ibuf* body);
    // Body bytes (at most HTTP_BODY_LIMIT of an answer of unknown length): the count, -1 at the end or on a
    // failure, which leaves its status in the response (-9009, -9014, -9016, -9018).
    int Read(unsigned char* buffer, int n) override;
    // Forgets the listener, hands the open handles to the work pool to be closed and stops the tries;
    // callable from another thread.
    void Close() override;

    // A failure that no further try (nor one with a range line) would change: too many redirects, a refused
    // certificate or handshake, Content-Lengths that differ, a time limit met.
    static bool EndsTheTries(int status);

    // One of the two process-wide internet handles, opened on first use and kept for the run: direct, or
    // through the WAP gateway of the proxy setting.
    static HINTERNET GetInternetHandle(bool proxy);
    // The WinInet status callback; context is the connection.
    static void OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID information,
                         DWORD informationLength);

private:
    static void SetTimeouts(HINTERNET handle, int timeout, int budget);
    bool SendWithBody(const unsigned char* bytes, int n);
    void ReadResponseInfo();
    void OnRedirect(HINTERNET handle, const WCHAR* address);
    void SetDetail(const WCHAR* text);
    // Closes the try's handles at once.
    void CloseHandlesNow();
    // The text of a query of the request handle, or empty.
    CString QueryText(DWORD level);

    HINTERNET m_internet = nullptr;
    std::atomic<HINTERNET> m_request{nullptr};
    std::atomic<HINTERNET> m_connect{nullptr};
    MHttpResponse* m_response = nullptr;
    std::atomic<MHttpRequest*> m_sendingRequest{nullptr}; // kept only while Send runs
    std::atomic<bool> m_closed{false};
    bool m_lengthKnown = false; // the answer gave a Content-Length
    long long m_received = 0;   // body bytes read
    std::atomic<INotify*> m_listener{nullptr};
};

// Closes a request handle, then its connect handle, on the work pool; a close the pool drops (it has ended)
// is made as it goes.
class MCloseHandleWork : public zentlib::MWork
{
public:
    MCloseHandleWork(HINTERNET request, HINTERNET connect);
    ~MCloseHandleWork() override;

    void Run() override;
    int WorkerIndex() override;

private:
    HINTERNET m_request; // each null once closed
    HINTERNET m_connect;
};

// An 8-bit header value: UTF-8 when it is valid UTF-8; otherwise GBK (code page 936), and then with its
// %-escapes decoded when it holds a "%".
CString DecodeHeaderValueA(const std::string& bytes);
