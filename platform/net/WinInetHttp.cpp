// The HTTP half of the phone's WinInet: handles and argument checks here, the requests in detail/.
#include "platform/net/WinInet.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/net/detail/InternetHandles.h"
#include "platform/net/detail/InternetRequest.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{

using tovix::net::FailWith;
using tovix::net::InternetConnection;
using tovix::net::InternetHandles;
using tovix::net::InternetObject;
using tovix::net::InternetRequest;
using tovix::net::InternetSession;

// Counted in UTF-16 units, not bytes: 1 << 20 is 1,048,576. It also limits how far the search for
// a terminator runs.
constexpr size_t kMaxTextCharacters = 1 << 20;

// A zero-terminated (length -1) or counted wide text as UTF-8; false when it is too long.
bool Narrow(LPCWSTR text, DWORD length, std::string& out)
{
    // Clearing first makes a null text a success with an empty result, so callers that need a text
    // must test the pointer or the result themselves.
    out.clear();
    if (!text)
        return true;
    size_t count = 0;
    if (length == static_cast<DWORD>(-1))
    {
        // The count is tested as it grows: exactly 1,048,576 characters before the zero still
        // pass, and one more stops the scan before the next read.
        while (text[count] != 0)
            if (++count > kMaxTextCharacters)
                return false;
    }
    else
    {
        // A counted text needs no terminator, and zeros inside the count go to the conversion with
        // the rest.
        count = length;
    }
    // The size test comes first, so an oversized count is refused before the conversion reads the
    // text. False can also mean that the conversion itself failed.
    return count <= kMaxTextCharacters && tovix::kernel::Utf16ToUtf8(std::u16string_view(text, count), out);
}

bool Narrow(LPCWSTR text, std::string& out)
{
    return Narrow(text, static_cast<DWORD>(-1), out);
}

// "host" or "host:port" (port 80 when none), the first entry of a proxy list, "http://" and "http=" dropped.
bool ParseProxy(const std::string& list, std::string& host, int& port)
{
    // With no separator, find_first_of gives npos and substr keeps the whole list.
    // "http=web:8080;https=other:443" leaves "http=web:8080".
    std::string entry = list.substr(0, list.find_first_of(" ;"));
    for (const char* prefix : {"http=", "http://"})
    {
        if (entry.rfind(prefix, 0) == 0)
            entry.erase(0, std::strlen(prefix));
    }
    // The last colon parts host from port. Without one, npos makes substr keep the whole entry as
    // the host.
    const size_t colon = entry.rfind(':');
    host = entry.substr(0, colon);
    // atoi stops at the first non-digit, so "web:8080/" gives 8080, while "web:" and "web:x" give
    // 0 and fail the range test below.
    port = colon == std::string::npos ? 80 : std::atoi(entry.c_str() + colon + 1);
    return !host.empty() && port > 0 && port <= 0xFFFF;
}

// Turns an exception from the handle table into a null handle with an error code, so callers can
// return the result as it is.
HINTERNET Register(const std::shared_ptr<InternetObject>& object)
{
    try
    {
        return InternetHandles::Instance().Add(object);
    }
    catch (...)
    {
        FailWith(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// On null the callers return FALSE without setting an error of their own, so an error code for a
// bad handle has to come from the lookup.
std::shared_ptr<InternetRequest> FindRequest(HINTERNET handle)
{
    return InternetHandles::Instance().FindAs<InternetRequest>(handle, InternetObject::Kind::Request);
}

// Copies a value out as HttpQueryInfo and InternetQueryOption do: bytes in *length, the terminator counted
// only when there is no room.
BOOL CopyOut(const std::string& value, bool wide, LPVOID buffer, LPDWORD length)
{
    const size_t unit = wide ? sizeof(WCHAR) : 1;
    const size_t needed = (value.size() + 1) * unit;
    if (!length)
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null buffer is a way to ask for the size. For "200" as wide text this reports 8 bytes,
    // terminator included, while a successful copy reports 6.
    if (!buffer || *length < needed)
    {
        *length = static_cast<DWORD>(needed);
        FailWith(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (wide)
    {
        auto* out = static_cast<WCHAR*>(buffer);
        // Each byte fills one WCHAR, which is why the size can be worked out from the byte count.
        // The cast keeps high bytes from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
        for (size_t i = 0; i < value.size(); ++i)
            out[i] = static_cast<unsigned char>(value[i]);
        out[value.size()] = 0;
    }
    else
    {
        std::memcpy(buffer, value.data(), value.size());
        static_cast<char*>(buffer)[value.size()] = 0;
    }
    *length = static_cast<DWORD>(value.size() * unit);
    return TRUE;
}

BOOL QueryInfo(HINTERNET handle, DWORD level, LPVOID buffer, LPDWORD length, LPDWORD index, bool wide)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    std::string value;
    // The number flag only picks the form of the output, so it is masked off before Query sees the
    // level.
    if (!request || !request->Query(level & ~HTTP_QUERY_FLAG_NUMBER, index, value))
        return FALSE;
    if (!(level & HTTP_QUERY_FLAG_NUMBER))
        return CopyOut(value, wide, buffer, length);
    // A number is a 4-byte DWORD in the wide and the narrow call alike, so the text path and its
    // terminator play no part here.
    if (!length || !buffer || *length < sizeof(DWORD))
    {
        if (length)
            *length = sizeof(DWORD);
        FailWith(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // strtoul reads the leading digits: "404" gives 404, and a value without digits gives 0 and
    // still counts as success.
    const DWORD number = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    std::memcpy(buffer, &number, sizeof(number));
    *length = sizeof(number);
    return TRUE;
}

} // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags)
{
    std::string agentText;
    std::string proxyText;
    std::string proxyHost;
    int proxyPort = 0;
    // The tests run left to right: proxyText must be filled before ParseProxy reads it, and
    // ParseProxy runs only for the proxy type. For the other two types the session gets an empty
    // host and port 0.
    if (!Narrow(agent, agentText) || !Narrow(proxy, proxyText) ||
        (accessType != INTERNET_OPEN_TYPE_DIRECT && accessType != INTERNET_OPEN_TYPE_PRECONFIG &&
         accessType != INTERNET_OPEN_TYPE_PROXY) ||
        (accessType == INTERNET_OPEN_TYPE_PROXY && !ParseProxy(proxyText, proxyHost, proxyPort)))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Register(std::make_shared<InternetSession>(agentText, proxyHost, proxyPort));
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    std::shared_ptr<InternetObject> object = InternetHandles::Instance().Find(handle);
    if (!object)
    {
        FailWith(ERROR_INVALID_HANDLE);
        // Null cannot signal failure here, because in WinInet it means that no callback was set
        // before.
        return INTERNET_INVALID_STATUS_CALLBACK;
    }
    return object->SetCallback(callback);
}

HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context)
{
    std::shared_ptr<InternetSession> session =
        InternetHandles::Instance().FindAs<InternetSession>(internet, InternetObject::Kind::Session);
    if (!session)
        return nullptr;
    std::string host;
    // Narrow accepts a null server, hence the separate test. A user or password with text in it is
    // refused rather than dropped; null and "" both count as none.
    if (!server || !Narrow(server, host) || host.empty() || service != INTERNET_SERVICE_HTTP ||
        (user && *user) || (password && *password))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_shared<InternetConnection>(session, host, port, context);
    // Adopt comes before Register, so the session knows the connection before the program can use
    // its handle.
    session->Adopt(connection);
    return Register(connection);
}

HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR object, LPCWSTR version, LPCWSTR referrer,
                           LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context)
{
    std::shared_ptr<InternetConnection> connection =
        InternetHandles::Instance().FindAs<InternetConnection>(connect, InternetObject::Kind::Connection);
    if (!connection)
        return nullptr;
    std::string method = "GET";
    std::string objectText;
    std::string referer;
    if (!Narrow(verb, method) || !Narrow(object, objectText) || !Narrow(referrer, referer))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Narrow clears its output, so a null or empty verb wipes the initial "GET"; the default has
    // to be put back after the conversion.
    if (method.empty())
        method = "GET";
    // The comparison is case-sensitive, so "get" is refused.
    if (method != "GET" && method != "POST")
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto request =
        std::make_shared<InternetRequest>(connection, method == "POST", objectText, flags, context);
    std::string accept;
    // The array ends at its first null entry. Entries that are empty or fail to convert are
    // skipped: "text/html", "", "image/png" become "text/html, image/png".
    for (LPCWSTR* type = acceptTypes; type && *type; ++type)
    {
        std::string text;
        if (Narrow(*type, text) && !text.empty())
            accept += (accept.empty() ? "" : ", ") + text;
    }
    if ((!referer.empty() && !request->AddHeaders("Referer: " + referer, HTTP_ADDREQ_FLAG_ADD)) ||
        (!accept.empty() && !request->AddHeaders("Accept: " + accept, HTTP_ADDREQ_FLAG_ADD)))
        return nullptr;
    // Adopted and registered only once its headers are in, so a request that AddHeaders turns down
    // reaches neither the connection nor the handle table.
    connection->Adopt(request);
    return Register(request);
}

BOOL HttpAddRequestHeadersW(HINTERNET handle, LPCWSTR headers, DWORD length, DWORD modifiers)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    std::string text;
    if (!request)
        return FALSE;
    // Null headers are an error here, whereas HttpSendRequestW takes them as no extra headers.
    if (!headers || !Narrow(headers, length, text))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return request->AddHeaders(text, modifiers) ? TRUE : FALSE;
}

BOOL HttpSendRequestW(HINTERNET handle, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    if (!request)
        return FALSE;
    std::string text;
    if (!Narrow(headers, headersLength, text) || (!optional && optionalLength > 0))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Empty text skips AddHeaders, so a send without extra headers cannot fail on this step.
    if (!text.empty() && !request->AddHeaders(text, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
        return FALSE;
    // The body is copied by count, so zero bytes inside it survive. Without a buffer the count is
    // forced to 0.
    const std::string body(static_cast<const char*>(optional), optional ? optionalLength : 0);
    return request->Send(body) ? TRUE : FALSE;
}

// Starts a request whose body comes in pieces: InternetWriteFile then hands over each piece and
// HttpEndRequestW finishes it.
BOOL HttpSendRequestExW(HINTERNET handle, INTERNET_BUFFERSW* in, INTERNET_BUFFERSW* out, DWORD flags,
                        DWORD_PTR context)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    if (!request)
        return FALSE;
    std::string text;
    if (in && in->lpcszHeader && !Narrow(in->lpcszHeader, in->dwHeadersLength, text))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!text.empty() && !request->AddHeaders(text, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
        return FALSE;
    return request->BeginBody(in ? in->dwBufferTotal : 0) ? TRUE : FALSE;
}

BOOL InternetWriteFile(HINTERNET handle, LPCVOID buffer, DWORD length, LPDWORD written)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    if (!request)
        return FALSE;
    if (!written || (!buffer && length > 0))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *written = 0;
    // The count was zeroed beforehand, so the caller sees either 0 or the full length, never a
    // partial write.
    if (!request->WriteBody(buffer, length))
        return FALSE;
    *written = length;
    return TRUE;
}

BOOL HttpEndRequestW(HINTERNET handle, INTERNET_BUFFERSW* out, DWORD flags, DWORD_PTR context)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    return request && request->EndBody() ? TRUE : FALSE;
}

BOOL HttpQueryInfoW(HINTERNET handle, DWORD level, LPVOID buffer, LPDWORD length, LPDWORD index)
{
    return QueryInfo(handle, level, buffer, length, index, true);
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD level, LPVOID buffer, LPDWORD length, LPDWORD index)
{
    return QueryInfo(handle, level, buffer, length, index, false);
}

BOOL InternetQueryOptionW(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD length)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    if (!request)
        return FALSE;
    if (option != INTERNET_OPTION_URL)
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return CopyOut(request->Url(), true, buffer, length);
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    if (!request)
        return FALSE;
    DWORD milliseconds = 0;
    // The size must match exactly. The option itself is not checked here; SetTimeout receives it
    // and its result decides the outcome.
    if (!buffer || length != sizeof(milliseconds))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(&milliseconds, buffer, sizeof(milliseconds));
    return request->SetTimeout(option, milliseconds) ? TRUE : FALSE;
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    std::shared_ptr<InternetRequest> request = FindRequest(handle);
    if (!request)
        return FALSE;
    // Read takes the count by reference, so a null pointer must be turned away before it is
    // dereferenced.
    if (!read || (!buffer && toRead > 0))
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return request->Read(buffer, toRead, *read) ? TRUE : FALSE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    // Removing before cancelling makes later calls miss the handle, and a second close gets
    // ERROR_INVALID_HANDLE. A call already under way holds its own shared_ptr, so the object
    // outlives it.
    std::shared_ptr<InternetObject> object = InternetHandles::Instance().Remove(handle);
    if (!object)
    {
        FailWith(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Cancel();
    return TRUE;
}
