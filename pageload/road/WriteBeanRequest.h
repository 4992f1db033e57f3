#pragma once

#include "platform/mfc/CString.h"

#include <memory>

class Ibuf;
class MBufWriter;
class MHttpRequest;
class MPageRequest;

// The body of a proxy page request: a tagged record of the client's version, screen, User-Agent and
// settings, the page request (URL, form data, cookies, tokens), the content-item exchange and the client
// identity, big-endian. withRandom adds the random tag that the port-443 tunnel's copy needs. Sets the
// request's content-update-sent or content-query-sent flag when it adds that exchange.
std::unique_ptr<MBufWriter> WriteBeanRequest(MPageRequest& request, bool withRandom);

// The text limit in KB of a settings index: 0, 8, 15, 50, 100, 200 for 0 to 5; 0 for any other.
short TextLimitKB(int index);

// The raw HTTP/1.1 request text of a proxy request for the port-443 tunnel: the request line (a "server="
// target while the WAP gateway is in use), Host, Content-Length with a body, the request's header lines that
// hold a space (after the default lines and the User-Agent), the Cookie line of the URL, and the empty line.
CString BuildTunnelRequestText(const MHttpRequest& request, const Ibuf* body);
