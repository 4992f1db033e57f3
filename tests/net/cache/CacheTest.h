#pragma once

// The cache's tests run on a fresh device folder and the test clock, with entries stored as the loaders store
// them.

#include "base/stream/FileUtil.h"
#include "base/text/TextConversion.h"
#include "base/store/WorkFolders.h"
#include "net/cache/MCacheEngine.h"
#include "net/cache/MCacheInfo.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/support/DeviceFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tovix::test
{

class CacheTest : public DeviceFolderTest
{
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The folder is made on the first call of a process only, and every test has a device of its own.
        const CString folder = GetCacheDir();
        ASSERT_TRUE(CreateDirectoryPath(folder.Left(folder.GetLength() - 1)));
    }

    void AdvanceSeconds(int seconds) { m_clock.Advance(static_cast<DWORD>(seconds) * 1000); }
    // The host path of a file in the cache folder.
    std::string CacheHost(const std::string& name) const { return Host("Program Files/TOVIX/Cache/" + name); }

    tovix::kernel::TestClock m_clock;
    tovix::kernel::ScopedClock m_scopedClock{m_clock};
};

// As a loader stores an answer: the entry goes in as being fetched and in use, gets its file, its content
// type, its max-age (when not negative) and its site's domain, then completes and is given back.
inline MCacheInfo* Store(ICacheEngine& engine, const CString& url, const std::string& bytes, int maxAge = -1,
                         int hitCounter = 1)
{
    auto made = std::make_unique<MCacheInfo>(hitCounter);
    MCacheInfo* entry = made.get();
    entry->SetUrl(url);
    entry->SetStatus(MCacheInfo::kStatusFetching);
    entry->AddUse();
    entry->AssignFileName();
    engine.Add(std::move(made));
    EXPECT_TRUE(entry->WriteFile(bytes.data(), static_cast<int>(bytes.size())));
    entry->SetContentType(u"text/html");
    if (maxAge >= 0)
        entry->SetMaxAge(maxAge);
    entry->AddSiteDomain(url);
    entry->SetStatus(MCacheInfo::kStatusComplete);
    entry->ReleaseUse();
    return entry;
}

// One line of an entry's fields (times as the counter holds them), the texts quoted.
inline std::string Dump(const MCacheInfo& entry)
{
    char key[17];
    std::snprintf(key, sizeof key, "%016llX", static_cast<unsigned long long>(entry.GetKey()));
    return std::string("MCacheInfo key ") + key + " expiry " + std::to_string(entry.GetExpiry()) +
           " access " + std::to_string(entry.GetLastAccess()) + " size " + std::to_string(entry.GetSize()) +
           " hits " + std::to_string(entry.GetHitCounter()) + " status " + std::to_string(entry.GetStatus()) +
           " file \"" + ToUtf8String(entry.GetFilePath()) + "\" domains \"" +
           ToUtf8String(entry.GetDomainList()) + "\" type \"" + ToUtf8String(entry.GetContentType()) + "\"" +
           (entry.IsDiscarded() ? " discarded" : "");
}

// Every entry of the engine, a line each, in list order.
inline std::string DumpAll(const MCacheEngine& engine)
{
    std::string lines;
    engine.VisitEntries([&lines](const MCacheInfo& entry) { lines += Dump(entry) + "\n"; });
    return lines;
}

} // namespace tovix::test
