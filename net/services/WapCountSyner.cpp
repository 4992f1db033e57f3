/*
 * Copies the body into a buffer at construction and sends that buffer from Run, while a shared
 * counter follows the object's lifetime rather than the run itself.
 */
#include "net/services/WapCountSyner.h"

#include "base/stream/MBufWriter.h"
#include "net/http/IHttpSession.h"
#include "net/services/ServiceSettings.h"

WapCountSyner::WapCountSyner(const std::string& body) : m_body(std::make_unique<MBufWriter>(1 << 24))
{
    m_body->WriteStringA(body);
    ++s_inFlight;
}

WapCountSyner::~WapCountSyner()
{
    --s_inFlight;
}

int WapCountSyner::Run()
{
    const CString url = GetStatsServerUrl();
    // An empty URL skips the loop, so the body is dropped without a request.
    for (int attempt = 0; attempt < kAttempts && !url.IsEmpty(); ++attempt)
    {
        MHttpRequest request;
        request.url = url;
        MHttpResponse response;
        std::unique_ptr<IHttpSession> session(CreateHttpConSession());
        if (session->Execute(nullptr, &request, &response, m_body.get()) && response.status == 200)
            break;
    }
    m_body.reset();
    return 0;
}
