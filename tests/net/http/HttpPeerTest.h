#pragma once

// The fixture of the HTTP tests: a fresh device folder that trusts the suite's test CA and maps secure.test
// to 127.0.0.1, requests that travel directly, the session frame as at program start; and one request through
// either session kind with its body read to the end.

#include "base/stream/MBinData.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/NarrowText.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

enum class SessionKind
{
    Own,
    WinInet,
};

inline const char* KindName(SessionKind kind)
{
    return kind == SessionKind::Own ? "own client" : "WinInet";
}

inline CString Wide(const std::string& text)
{
    return CString(std::u16string(text.begin(), text.end()));
}

struct Fetched
{
    bool ok = false;
    MHttpResponse response;
    std::string body;
};

// Reads a session's body to its end (-1, or many empty reads in a row).
inline std::string ReadBody(IHttpSession& session, int piece = 4096)
{
    std::string body;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[piece]);
    for (int empty = 0; empty < 3;)
    {
        const int count = session.Read(buffer.get(), piece);
        if (count < 0)
            break;
        empty = count == 0 ? empty + 1 : 0;
        body.append(reinterpret_cast<const char*>(buffer.get()), static_cast<size_t>(count));
    }
    return body;
}

class HttpPeerTest : public DeviceFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempDir;
        s_certificates = new TestCertificates;
        ASSERT_TRUE(s_certificates->Make(s_folder->Path(), {"secure.test", "127.0.0.1"}));
    }

    static void TearDownTestSuite()
    {
        delete s_certificates;
        delete s_folder;
        s_certificates = nullptr;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(tovix::profile::SetString("tls", "ca", s_certificates->ca));
        ASSERT_TRUE(tovix::profile::SetString("hosts", "secure.test", "127.0.0.1"));
        ASSERT_TRUE(tovix::profile::SetString("hosts", "origin.test", "127.0.0.1"));
        Direct();
        ResetSessionStartTick();
    }

    void TearDown() override { Direct(); }

    // Requests travel directly.
    static void Direct()
    {
        WapProxySetting& setting = WapProxySetting::GetInstance();
        setting.SetUse(false);
        setting.SetWlan(false);
        setting.SetHost(nullptr);
    }

    // Requests travel through the gateway (proxy mode).
    static void ThroughGateway(const GatewayPeer& gateway)
    {
        ASSERT_TRUE(tovix::profile::SetString("gateway", "address", "127.0.0.1"));
        ASSERT_TRUE(tovix::profile::SetString("gateway", "port", std::to_string(gateway.Port())));
        WapProxySetting::GetInstance().SetUse(true);
    }

    static std::unique_ptr<IHttpSession> NewSession(SessionKind kind)
    {
        return kind == SessionKind::Own ? CreateHttpConSession() : CreateHttpWinNetSession();
    }

    // One request through the session frame, its body read to the end.
    static Fetched Fetch(SessionKind kind, MHttpRequest& request, const Ibuf* body = nullptr,
                         INotify* listener = nullptr)
    {
        Fetched fetched;
        std::unique_ptr<IHttpSession> session(NewSession(kind));
        fetched.ok = session->Execute(listener, &request, &fetched.response, body);
        if (fetched.ok)
            fetched.body = ReadBody(*session);
        return fetched;
    }

    static Fetched Fetch(SessionKind kind, const std::string& url)
    {
        MHttpRequest request;
        request.url = Wide(url);
        return Fetch(kind, request);
    }

    static const TestCertificates& Certificates() { return *s_certificates; }

    struct CertificateCase
    {
        const char* what;
        const TestCertificates::Pair* pair;
        bool accepted;
    };
    // The suite's server certificates for secure.test: only the valid one may be accepted.
    static std::vector<CertificateCase> CertificateCases()
    {
        return {{"valid", &s_certificates->valid, true},
                {"wrong host", &s_certificates->wrongHost, false},
                {"expired", &s_certificates->expired, false},
                {"self-signed", &s_certificates->selfSigned, false}};
    }

private:
    static inline TempDir* s_folder = nullptr;
    static inline TestCertificates* s_certificates = nullptr;
};

// The test's fixture over both session kinds.
class BothSessions : public HttpPeerTest, public ::testing::WithParamInterface<SessionKind>
{
};

} // namespace tovix::test
