#pragma once

#include "base/thread/MLock.h"
#include "net/http/HttpAnswerHead.h"
#include "net/http/IHttpSession.h"
#include "net/http/MChunkStreamReader.h"
#include "net/http/MDataInputStream.h"
#include "net/http/MTCPBufConnection.h"
#include "net/http/MURL.h"

#include <atomic>
#include <memory>

class ExchangeWatch;

// The program's own HTTP/1.1 client over the buffered socket connection: it writes the request head itself,
// goes through the WAP gateway in proxy mode (with a CONNECT tunnel for TLS), follows redirects, retries a
// fixed set of failures up to three attempts within 90 s, and serves the body raw, de-chunked or inflated.
// Every attempt and redirect is a new connection ("Connection: close"). Connecting (with the tunnel and the
// TLS handshake) may take the request's timeout, the answer may not stall (fewer than
// HTTP_STALL_BYTES_PER_SECOND on average over a timeout's span) and the whole exchange, body included, may
// take the 90 s (a download any time): past any of them the connection is closed and the status is -9018
// (-9008 past the 90 s).
class MHttpConSession : public IHttpSession
{
public:
    static constexpr int kTimeBudgetMs = 90000;
    static constexpr int kMinChunkWaitMs = 20000;
    static constexpr int kTunnelWaitSeconds = 10;

    MHttpConSession();
    ~MHttpConSession() override;

    // Body bytes; -1 at the end (a plain body answers 0 once first when its last chunk ended exactly at the
    // end of a call). A body that did not end whole leaves its status in the response: -9009 cut at the
    // receive or inflate limit, -9014 broken chunks, -9015 a broken gzip body, -9016 cut short.
    int Read(unsigned char* buffer, int n) override;
    // Forgets the listener, ends every further attempt and closes the connection (on the work pool); callable
    // from another thread.
    void Close() override;
    // The raw bytes received after the head, codings not undone; false when the answer outgrew what is kept
    // (4 MB).
    bool ReadAll(MBinData& target) override;
    // The attempt loop; true when an answer was obtained.
    bool DoRequest(INotify* listener, MHttpRequest* request, MHttpResponse* response,
                   const Ibuf* body) override;
    // One attempt: connect, optional tunnel and handshake, send, read the head; true when the head was read
    // and body bytes may follow.
    virtual bool Connect(const Ibuf* body, bool secure);

    // Every header line of the last answer head, as received and in order.
    const HttpHeaderLines& GetAnswerLines() const { return m_head.lines; }

    // For the watch over the exchange: the bytes the current connection received, whether it received all
    // of its answer, and the close that ends it.
    long long ReceivedBytes();
    bool ReceivedAll();
    void CloseConnection();

private:
    bool WriteRequest(const Ibuf* body);
    bool ReadHead();
    bool OpenTunnel(const std::string& host, bool sendConnect, int port);
    // The gateway's answer to CONNECT, up to its empty line; true for a 2xx answer.
    bool ReadTunnelHead();
    // Connects the new connection's socket to the gateway or to the target's address; false with the status
    // set when the address or the connection fails.
    bool ConnectSocket(bool proxyMode, bool tls);
    // The body through the current reader and those after it.
    int ReadBody(unsigned char* buffer, int n);
    // Makes the reader that body reads start from: a received chunk, the chunk reader or the gzip stream.
    bool OpenBodyReader();
    void SetDetail(const WCHAR* text);
    // Replaces the connection under the lock that Close takes.
    void ReplaceConnection(std::unique_ptr<MTCPBufConnection> connection);
    // The status of a time limit that ended the exchange, or 0.
    int TimedOut() const;
    // The status of a body that did not end whole (cut at a limit, broken framing or coding, cut short); 0
    // for a whole one.
    int EndStatus() const;
    // Leaves that status in the response once the body's end has been read.
    void ReportEnd();

    std::unique_ptr<MChunkStreamReader> m_chunkReader;
    std::unique_ptr<MDataInputStream> m_gzipStream;
    bool m_chunked = false;
    bool m_gzip = false;
    bool m_secure = false;
    std::unique_ptr<MTCPBufConnection> m_connection;
    std::unique_ptr<MURL> m_target;
    MHttpResponse* m_response = nullptr;
    MHttpRequest m_request;
    IStreamReader* m_currentReader = nullptr;
    std::atomic<INotify*> m_listener{nullptr};

    zentlib::MLock m_connectionLock; // m_connection's replacement against Close from another thread
    std::atomic<bool> m_closed{false};
    bool m_redirect = false; // the last head was a redirect with a Location to follow
    bool m_endReported = false;
    long long m_bodyLeft = -1; // a plain body's bytes still to come, when its length is known
    HttpAnswerHead m_head;
    std::unique_ptr<ExchangeWatch> m_watch; // from the first attempt on
    SessionRosterEntry m_listed{*this};
};
