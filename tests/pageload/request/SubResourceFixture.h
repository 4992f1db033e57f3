#pragma once

// The sub-resource requests' tests: the service clients' fixture (the program's one device folder, requests
// that travel directly) with an empty HTTP file cache, the origin test server on a script of answers, and
// requests run as jobs of the process's work pool.

#include "base/stream/FileUtil.h"
#include "base/thread/MWorkCompany.h"
#include "base/store/WorkFolders.h"
#include "net/cache/MCacheEngine.h"
#include "pageload/request/MFileDataResourceRequest.h"
#include "tests/net/services/ServicesTest.h"
#include "tests/support/ReleaseAfterThread.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tovix::test
{

// A request the test holds; it goes once the pool has let go of it.
struct ReleaseRequest
{
    void operator()(zentlib::MRefData* request) const { EXPECT_TRUE(ReleaseAfterThread(request)); }
};
template <class Request> using HeldRequest = std::unique_ptr<Request, ReleaseRequest>;

class SubResourceTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        const CString folder = GetCacheDir();
        ASSERT_TRUE(CreateDirectoryPath(folder.Left(folder.GetLength() - 1)));
        GetCacheEngine()->PurgeAll();
    }

    // An origin server on the script, in place of the one before.
    void StartOrigin(const std::string& script)
    {
        m_origin = std::make_unique<OriginPeer>();
        ASSERT_TRUE(m_origin->Start(script));
    }
    OriginPeer& Origin() { return *m_origin; }
    CString Url(const std::string& path) const { return Wide(m_origin->Url(path)); }
    size_t RequestCount() const { return m_origin->Requests().size(); }

    // A request for the address, queued on the pool.
    template <class Request> static HeldRequest<Request> Queue(const CString& url)
    {
        HeldRequest<Request> request(new Request);
        request->SetUrl(url, CString());
        zentlib::MWorkCompany::GetInstance()->AddWork(request.get());
        return request;
    }

    // Waits (up to the wait limit of real time) for the request to be done.
    static bool WaitDone(const MFileDataResourceRequest& request)
    {
        return WaitUntil([&] { return request.GetState() == MFileDataResourceRequest::kDone; });
    }

    // A request run to its end.
    template <class Request> static HeldRequest<Request> Fetch(const CString& url)
    {
        HeldRequest<Request> request = Queue<Request>(url);
        EXPECT_TRUE(WaitDone(*request));
        return request;
    }

    // The cache's entry of the address (discarded ones too), or null.
    static const MCacheInfo* EntryOf(const CString& url)
    {
        const MCacheInfo* found = nullptr;
        GetCacheEngine()->VisitEntries(
            [&](const MCacheInfo& entry)
            {
                if (entry.GetUrl() == url)
                    found = &entry;
            });
        return found;
    }

private:
    std::unique_ptr<OriginPeer> m_origin;
};

} // namespace tovix::test
