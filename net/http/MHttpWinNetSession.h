#pragma once

#include "base/stream/MBufReader.h"
#include "net/http/IHttpSession.h"
#include "net/http/MDataInputStream.h"
#include "net/http/MWinNetHTTPConnection.h"

#include <memory>

// The session that lets WinInet speak HTTP: it adds the program's request lines, retries as
// MWinNetHTTPConnection does (then once more with a range line), takes the answer's facts into the response
// and serves the body through a staging layer that answers small reads from memory and inflates gzip bodies.
class MHttpWinNetSession : public IHttpSession
{
public:
    static constexpr int kStageBytes = 4096;

    MHttpWinNetSession();
    ~MHttpWinNetSession() override;

    // Body bytes; -1 at the end.
    int Read(unsigned char* buffer, int n) override;
    // Cancels the request (the handles are closed on the work pool); callable from another thread.
    void Close() override;
    bool DoRequest(INotify* listener, MHttpRequest* request, MHttpResponse* response,
                   const Ibuf* body) override;

private:
    // A read without a staged reader: the gzip stream made, a large read passed straight on, or a block
    // staged.
    int ReadFresh(unsigned char* buffer, int n);
    // Ends the staged reader; an inflated body that did not end whole leaves its status (-9009, -9015).
    void DropStaged();

    bool m_gzipStreamMade = false;
    bool m_gzip = false;
    bool m_chunked = false;
    MWinNetHTTPConnection m_connection;
    std::unique_ptr<IStreamReader> m_staged;
    MDataInputStream* m_gzipStream = nullptr; // the staged reader while it inflates
    MHttpResponse* m_response = nullptr;
    bool m_unbuffered = false;
    SessionRosterEntry m_listed{*this};
};
