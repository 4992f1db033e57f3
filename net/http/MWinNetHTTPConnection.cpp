/*
 * Carries one HTTP exchange over WinInet and turns its failures into the session's own status
 * values. Open has to come first, as it supplies the internet handle and the status callback; Send
 * then makes the tries, and Read streams the body from the request handle that the answered try
 * leaves open. During a send OnStatus writes progress and redirects into the same response record
 * that Send and Read fill. The request and connect handles are atomics emptied by exchange, so
 * whichever of Send, the callback or Close takes one first is the one to close it.
 */
#include "net/http/MWinNetHTTPConnection.h"

#include "base/text/CharClasses.h"
#include "base/thread/MLock.h"
#include "base/thread/MWorkCompany.h"
#include "base/thread/RefPtr.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "contracts/INotify.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/ClientIdParams.h"
#include "net/http/MURL.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace
{

constexpr int kCloseWorker = 1;
constexpr int kRetryPauseMs = 1000;
// Counted in bytes, as WinInet wants it: 8000 bytes hold 4000 wide characters.
constexpr DWORD kQueryBytes = 8000;
constexpr DWORD kMaxQueryBytes = 512 * 1024;
constexpr int kNoAnswer = 99;

// Everything below 99 counts as no answer, so 0 and the negative transport values are tried again
// unless EndsTheTries names them. Of the server errors 500, 502 and 504 are retried; 503, like 200
// or 404, is taken as the final answer.
bool IsRetriedStatus(int status)
{
    return !MWinNetHTTPConnection::EndsTheTries(status) &&
           (status < kNoAnswer || status == 500 || status == 502 || status == 504);
}

// The session's status for a send that WinInet refused with that error; 0 when the status stays as it was.
int StatusOfSendError(DWORD error)
{
    // A 0 matters to Send: the status then stays at the stage that OnStatus noted last, such as an
    // unresolved host or a failed connect.
    switch (error)
    {
    case ERROR_HTTP_REDIRECT_FAILED:
        return HTTP_STATUS_TOO_MANY_REDIRECTS;
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
        return HTTP_STATUS_CERTIFICATE_REFUSED;
    case ERROR_INTERNET_SECURE_FAILURE:
        return HTTP_STATUS_HANDSHAKE_FAILED;
    case ERROR_HTTP_INVALID_HEADER:
        return HTTP_STATUS_CONFLICTING_LENGTHS;
    case ERROR_INTERNET_TIMEOUT:
        return HTTP_STATUS_TIMED_OUT;
    default:
        return 0;
    }
}

// The session's status for a body read that WinInet failed with that error; 0 for a cancel.
int StatusOfReadError(DWORD error)
{
    switch (error)
    {
    case ERROR_INTERNET_OPERATION_CANCELLED:
        return 0;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return HTTP_STATUS_BAD_CHUNKS;
    case ERROR_INTERNET_TIMEOUT:
        return HTTP_STATUS_TIMED_OUT;
    default:
        return HTTP_STATUS_BODY_CUT_SHORT;
    }
}

// The WAP gateway as WinInet's proxy list names it.
// NOTE: its port always goes with it, so that a gateway set up on another port than 80 is reached.
CString ProxyText()
{
    const WapProxySetting& setting = WapProxySetting::GetInstance();
    CString text = Utf8ToString(setting.GetHost());
    text.AppendFormat(u":%d", setting.GetPort());
    return text;
}

} // namespace

MWinNetHTTPConnection::MWinNetHTTPConnection() = default;

MWinNetHTTPConnection::~MWinNetHTTPConnection()
{
    Close();
}

HINTERNET MWinNetHTTPConnection::GetInternetHandle(bool proxy)
{
    // The lock and the map are never deleted here, so they still exist for threads that run while
    // the process is ending.
    static zentlib::MLock* lock = new zentlib::MLock;
    static HINTERNET direct = nullptr;
    // NOTE: one handle per gateway text rather than the first one for the whole run, so that a gateway that
    // changes is used too; each is still opened once and kept.
    static auto* proxies = new std::map<CString, HINTERNET>;
    MLockGuard guard(lock);
    if (!proxy)
    {
        if (!direct)
            direct = InternetOpenW(u"", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        return direct;
    }
    const CString text = ProxyText();
    // A gateway text seen for the first time gets a null entry, which is then opened. A failed
    // open leaves the null in place, so the next call tries again.
    HINTERNET& handle = (*proxies)[text];
    if (!handle)
        handle = InternetOpenW(u"", INTERNET_OPEN_TYPE_PROXY, text.GetString(), nullptr, 0);
    return handle;
}

bool MWinNetHTTPConnection::Open(bool proxy)
{
    m_internet = GetInternetHandle(proxy);
    if (!m_internet)
        return false;
    // Handles made from this one inherit the callback, so it must be set before Send connects. The
    // internet handle is shared by connections; the context given to each connect and request
    // handle tells them apart.
    InternetSetStatusCallbackW(m_internet, OnStatus);
    return true;
}

void MWinNetHTTPConnection::SetDetail(const WCHAR* text)
{
    // Loaded once into a local, so a Close that clears the member between the test and the call
    // cannot turn it into a call through null.
    if (INotify* listener = m_listener.load())
        listener->SetDetail(text);
}

void MWinNetHTTPConnection::CloseHandlesNow()
{
    // The exchange lets only one caller obtain the handle, so it is closed once even if Close runs
    // at the same moment. The request goes before the connect handle it was made from.
    if (HINTERNET request = m_request.exchange(nullptr))
        InternetCloseHandle(request);
    if (HINTERNET connect = m_connect.exchange(nullptr))
        InternetCloseHandle(connect);
}

void MWinNetHTTPConnection::Close()
{
    m_listener = nullptr;
    // Set before the handles are taken. Send stores its handles first and tests this flag
    // afterwards, so either the exchange below finds them or Send sees the flag and closes them
    // itself.
    m_closed = true;
    HINTERNET request = m_request.exchange(nullptr);
    HINTERNET connect = m_connect.exchange(nullptr);
    // A second Close, such as the destructor's after an explicit one, normally ends here.
    if (!request && !connect)
        return;
    zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance();
    const auto work = zentlib::RefPtr<MCloseHandleWork>::Adopt(
        pool ? new (std::nothrow) MCloseHandleWork(request, connect) : nullptr);
    if (!work)
    {
        // The temporary's destructor calls Run once more and finds both handles null.
        MCloseHandleWork(request, connect).Run(); // no pool to hand them to: closed here rather than never
        return;
    }
    pool->AddWork(work.Get());
}

bool MWinNetHTTPConnection::Send(MHttpRequest& request, MHttpResponse& response, const Ibuf* body)
{
    // Kept after Send returns, because Read reports its failures there: the caller's response must
    // live as long as the body is read.
    m_response = &response;
    m_sendingRequest = &request;
    response.finalUrl = request.url;
    const DWORD start = GetTickCount();
    const int budget = request.TimeBudget(kTimeBudgetMs);
    bool answered = false;
    int redirects = 0;
    for (int tries = 0;;)
    {
        if (m_closed.load())
            break;
        // Parsed anew on each pass, since OnRedirect may have replaced request.url.
        MURL target(request.url);
        if (target.GetHost().IsEmpty())
            break;
        ++tries;
        // The connection goes to the host and port that the program's own URL rules parsed.
        m_connect = InternetConnectW(m_internet, target.GetHost().GetString(),
                                     static_cast<INTERNET_PORT>(target.GetPort()), nullptr, nullptr,
                                     INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(this));
        const CString object = target.GetPathAndQuery();
        // NOTE: an https address always asks for TLS (INTERNET_FLAG_SECURE), so that it is never fetched in
        // clear.
        const DWORD flags = kRequestFlags | (target.IsHttps() ? INTERNET_FLAG_SECURE : 0);
        // If the connect failed, no request handle is made; the block below is skipped and the
        // pass counts as a failed try.
        if (HINTERNET connect = m_connect.load())
            m_request = HttpOpenRequestW(connect, body ? u"POST" : u"GET", object.GetString(), nullptr,
                                         request.referer.IsEmpty() ? nullptr : request.referer.GetString(),
                                         nullptr, flags, reinterpret_cast<DWORD_PTR>(this));
        // NOTE: a Close that came while the handles were being made may have found none of them.
        if (m_closed.load())
            CloseHandlesNow();
        if (HINTERNET handle = m_request.load())
        {
            SetTimeouts(handle, request.timeout, budget);
            for (const CString& line : request.headers)
                HttpAddRequestHeadersW(handle, line.GetString(), static_cast<DWORD>(-1),
                                       HTTP_ADDREQ_FLAG_ADD);
            const bool sent = body ? SendWithBody(body->GetBuffer(), body->GetSize())
                                   : HttpSendRequestW(handle, nullptr, 0, nullptr, 0);
            // The error is fetched straight after the send, before another call can overwrite it.
            if (const int refused = sent ? 0 : StatusOfSendError(GetLastError()))
                response.status = refused;
            // Without a body a failed send's head is still asked for: the status tells.
            else if (m_request.load() && (sent || !body))
                ReadResponseInfo();
            const int status = response.status;
            // A 302 without a request handle is the mark left by OnRedirect, which closed the
            // handle; ReadResponseInfo was skipped for that reason and the mark survived. A 302
            // with the handle still open came from the server and is an answer.
            if (status == 302 && !m_request.load() && ++redirects <= HTTP_MAX_REDIRECTS)
            {
                CloseHandlesNow();
                // Skips the pause and the try limit below; only HTTP_MAX_REDIRECTS bounds these
                // jumps. One jump beyond it falls through to the next test and ends the loop.
                continue; // the callback asked for the changed address itself
            }
            if (status == 302 && !m_request.load())
                response.status = HTTP_STATUS_TOO_MANY_REDIRECTS;
            if (EndsTheTries(response.status))
                break;
            if (!IsRetriedStatus(status))
            {
                // The handles stay open from here on, for Read.
                answered = true;
                break;
            }
        }
        // The next pass stores new handles in the same members, so the old ones have to be closed
        // first.
        CloseHandlesNow();
        // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFF00 to
        // 0x00000100 it gives 512 ms. A budget of 0 sets no limit here.
        if ((budget > 0 && static_cast<int>(GetTickCount() - start) > budget) || tries >= kTries)
            break;
        if (!m_closed.load())
            Sleep(kRetryPauseMs);
    }
    // From now on a late redirect callback finds null and leaves the caller's request alone.
    m_sendingRequest = nullptr;
    return answered;
}

void MWinNetHTTPConnection::SetTimeouts(HINTERNET handle, int timeout, int budget)
{
    // The request's timeout bounds connecting and a stall; the budget (0: none) the whole exchange.
    DWORD limit = static_cast<DWORD>(std::max(timeout, 0));
    InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &limit, sizeof(limit));
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &limit, sizeof(limit));
    DWORD total = static_cast<DWORD>(budget);
    InternetSetOptionW(handle, INTERNET_OPTION_TOTAL_TIMEOUT, &total, sizeof(total));
}

bool MWinNetHTTPConnection::EndsTheTries(int status)
{
    switch (status)
    {
    case HTTP_STATUS_TOO_MANY_REDIRECTS:
    case HTTP_STATUS_CERTIFICATE_REFUSED:
    case HTTP_STATUS_HANDSHAKE_FAILED:
    case HTTP_STATUS_CONFLICTING_LENGTHS:
    case HTTP_STATUS_TIMED_OUT:
        return true;
    default:
        return false;
    }
}

bool MWinNetHTTPConnection::SendWithBody(const unsigned char* bytes, int n)
{
    HINTERNET handle = m_request.load();
    INTERNET_BUFFERSW buffers{};
    buffers.dwStructSize = sizeof(buffers);
    // The total is declared before any body byte goes out, so that the head can carry the
    // Content-Length.
    buffers.dwBufferTotal = static_cast<DWORD>(std::max(n, 0));
    if (!HttpSendRequestExW(handle, &buffers, nullptr, 0, 0))
        return false;
    for (int written = 0; written < n;)
    {
        DWORD count = 0;
        // WinInet may take fewer bytes than offered: if 4096 of 10000 go, the next round offers
        // 5904. A count of 0 is a failure, as the loop would otherwise never end.
        if (!InternetWriteFile(handle, bytes + written, static_cast<DWORD>(n - written), &count) ||
            count == 0)
            return false;
        written += static_cast<int>(count);
    }
    // Completes the request; the response head can be queried only after this.
    return HttpEndRequestW(handle, nullptr, 0, 0) != FALSE;
}

CString MWinNetHTTPConnection::QueryText(DWORD level)
{
    std::vector<WCHAR> buffer(kQueryBytes / sizeof(WCHAR));
    DWORD length = kQueryBytes;
    HINTERNET handle = m_request.load();
    BOOL ok = HttpQueryInfoW(handle, level, buffer.data(), &length, nullptr);
    // NOTE: a head larger than the 8000-byte buffer is asked for again in a buffer of its size, up to a
    // bound.
    if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER && length <= kMaxQueryBytes)
    {
        // The failed query left the needed size in length, in bytes: 20000 gives 10001 characters,
        // one of them spare.
        buffer.assign(length / sizeof(WCHAR) + 1, 0);
        ok = HttpQueryInfoW(handle, level, buffer.data(), &length, nullptr);
    }
    // Built by length rather than up to the first NUL, since the raw headers contain NULs between
    // their lines.
    return ok ? CString(buffer.data(), static_cast<int>(length / sizeof(WCHAR))) : CString();
}

void MWinNetHTTPConnection::ReadResponseInfo()
{
    MHttpResponse& response = *m_response;
    const CString status = QueryText(HTTP_QUERY_STATUS_CODE);
    // Without a status line the value set by OnStatus stays and tells at which stage the try
    // failed.
    if (!status.IsEmpty())
        response.status = ParseLeadingDigits(status);
    {
        std::vector<WCHAR> buffer(kQueryBytes / sizeof(WCHAR));
        DWORD length = kQueryBytes;
        if (HttpQueryInfoW(m_request.load(), HTTP_QUERY_CONTENT_LENGTH, buffer.data(), &length, nullptr))
        {
            const CString value(buffer.data(), static_cast<int>(length / sizeof(WCHAR)));
            // An empty value means unknown (-1), and Read then applies its own limit.
            response.contentLength = value.IsEmpty() ? -1 : ParseLeadingDigits(value);
            m_lengthKnown = response.contentLength >= 0;
        }
    }
    const CString type = QueryText(HTTP_QUERY_CONTENT_TYPE);
    if (!type.IsEmpty())
    {
        response.contentType = type;
        response.contentType.MakeLower();
        // Searched in the lower-case copy but cut from the original, whose offsets are the same:
        // in "text/html; Charset=GBK" the match is at 11, and the text from 19 on is "GBK".
        const int charset = response.contentType.Find(u"charset=");
        if (charset > 0)
            response.charset = type.Mid(charset + 8);
    }
    const CString range = QueryText(HTTP_QUERY_CONTENT_RANGE);
    if (!range.IsEmpty())
        response.contentRange = range;
    char disposition[kQueryBytes];
    DWORD dispositionLength = sizeof(disposition) - 1;
    // Asked for as 8-bit text so that DecodeHeaderValueA can choose the encoding. A value too long
    // for the buffer fails the query and leaves the field as it was.
    if (HttpQueryInfoA(m_request.load(), HTTP_QUERY_CONTENT_DISPOSITION, disposition, &dispositionLength,
                       nullptr) &&
        dispositionLength > 0)
        response.contentDisposition = DecodeHeaderValueA(std::string(disposition, dispositionLength));
    if (QueryText(HTTP_QUERY_CONTENT_ENCODING).CompareNoCase(u"gzip") == 0)
        response.gzip = true;
    const CString raw = QueryText(HTTP_QUERY_RAW_HEADERS);
    // Lines ending with NUL, the status line first.
    for (int start = raw.Find(u'\0') + 1; start > 0 && start < raw.GetLength();)
    {
        const int end = raw.Find(u'\0', start);
        const int stop = end < 0 ? raw.GetLength() : end;
        // An empty line ends the list. After a status line of 15 characters the first header
        // starts at 16; if it is 9 long, its NUL is at 25 and the next search starts at 26.
        if (stop == start)
            break;
        MHttpRequest::AddHeader(response.headers, raw.Mid(start, stop - start));
        start = stop + 1;
    }
    std::vector<WCHAR> url(kQueryBytes / sizeof(WCHAR));
    DWORD urlLength = kQueryBytes;
    if (InternetQueryOptionW(m_request.load(), INTERNET_OPTION_URL, url.data(), &urlLength))
        response.finalUrl = CString(url.data(), static_cast<int>(urlLength / sizeof(WCHAR)));
}

void MWinNetHTTPConnection::OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID information,
                                     DWORD informationLength)
{
    auto* connection = reinterpret_cast<MWinNetHTTPConnection*>(context);
    if (!connection)
        return;
    switch (status)
    {
    case INTERNET_STATUS_RESOLVING_NAME:
        connection->SetDetail(u"dns");
        // Written when the step begins, not when it fails: it stands as the reason if nothing
        // later replaces it.
        connection->m_response->status = HTTP_STATUS_HOST_UNRESOLVED;
        break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER:
        connection->SetDetail(u"con");
        connection->m_response->status = HTTP_STATUS_CONNECT_FAILED;
        break;
    case INTERNET_STATUS_SENDING_REQUEST:
        connection->SetDetail(u"send");
        break;
    case INTERNET_STATUS_RECEIVING_RESPONSE:
        connection->SetDetail(u"wait");
        break;
    case INTERNET_STATUS_DETECTING_PROXY:
        connection->SetDetail(u"proxy");
        break;
    case INTERNET_STATUS_REDIRECT:
        if (information)
            connection->OnRedirect(handle, static_cast<const WCHAR*>(information));
        break;
    default:
        break;
    }
}

void MWinNetHTTPConnection::OnRedirect(HINTERNET handle, const WCHAR* address)
{
    MHttpRequest* request = m_sendingRequest.load();
    if (!request)
        return;
    const CString referer = u"Referer: " + request->url;
    // ADD_IF_NEW fails when the request already has a Referer, which is then replaced.
    if (!HttpAddRequestHeadersW(handle, referer.GetString(), static_cast<DWORD>(-1),
                                HTTP_ADDREQ_FLAG_ADD_IF_NEW))
        HttpAddRequestHeadersW(handle, referer.GetString(), static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_REPLACE);
    CString next(address);
    if (AppendClientIdParamsOnRedirect(next))
    {
        // The maker's site without the client identity: the session asks for the changed address itself.
        m_response->status = 302;
        // The mark and the new address are in place before the handle is closed, because closing
        // it ends the send and Send then acts on both.
        request->url = next;
        // If Close has already taken the handle, the exchange yields null and the closing is left
        // to Close.
        if (m_request.exchange(nullptr) == handle)
            InternetCloseHandle(handle);
    }
    m_response->finalUrl = address;
    SetDetail(u"jump");
}

int MWinNetHTTPConnection::Read(unsigned char* buffer, int n)
{
    HINTERNET handle = m_request.load();
    if (!handle || n <= 0)
        return -1;
    // NOTE: WinInet ends a body at its Content-Length itself, so the reads are not capped by it here. An
    // answer of unknown length is cut at the limit, as the own client's is; one byte past it tells a cut body
    // from one of exactly that size.
    int ask = n;
    // With 100 bytes left to the limit a read of 8192 asks for 100. At the limit it still asks for
    // 1, to learn whether more follows.
    if (!m_lengthKnown)
        ask = static_cast<int>(std::min<long long>(ask, std::max(HTTP_BODY_LIMIT - m_received, 1LL)));
    DWORD read = 0;
    if (!InternetReadFile(handle, buffer, static_cast<DWORD>(ask), &read))
    {
        // A cancelled read, as after Close, leaves the status untouched.
        if (const int status = StatusOfReadError(GetLastError()))
            m_response->status = status;
        return -1;
    }
    if (read == 0)
        return -1;
    // The probe byte did arrive, so the body exceeds the limit; the byte is not reported to the
    // caller.
    if (!m_lengthKnown && m_received >= HTTP_BODY_LIMIT)
    {
        m_response->status = HTTP_STATUS_ANSWER_TOO_LARGE;
        return -1;
    }
    m_received += read;
    return static_cast<int>(read);
}

MCloseHandleWork::MCloseHandleWork(HINTERNET request, HINTERNET connect)
    : m_request(request), m_connect(connect)
{
}

MCloseHandleWork::~MCloseHandleWork()
{
    // Does nothing after an earlier Run, which left both members null.
    Run();
}

void MCloseHandleWork::Run()
{
    if (m_request)
        InternetCloseHandle(std::exchange(m_request, nullptr));
    if (m_connect)
        InternetCloseHandle(std::exchange(m_connect, nullptr));
}

int MCloseHandleWork::WorkerIndex()
{
    return kCloseWorker;
}

CString DecodeHeaderValueA(const std::string& bytes)
{
    const int length = static_cast<int>(bytes.size());
    // Without an output buffer the call only measures, and it returns 0 for invalid UTF-8. Plain
    // ASCII is valid, so "a%20b" is returned with its escape intact.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0) > 0)
        return Utf8ToString(bytes);
    CString text = GbkToString(bytes);
    if (text.Find(u'%') >= 0)
        text = UrlDecode(text);
    return text;
}
