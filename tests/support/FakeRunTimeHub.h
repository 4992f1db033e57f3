#pragma once

// A runtime hub for tests: it holds the values the test and the code under test give it, the units the test
// plugs in (a dispatcher, content items, usage statistics), records the favourites and cached pages (keeping
// a reference on each until it goes) it is handed, and is the process's hub while it exists. Header only: the
// test programs that use it link the shell services and the page model through the libraries they test.

#include "contracts/IRunTimeHub.h"

#include "base/thread/RefPtr.h"
#include "contracts/MFavoriteItem.h"
#include "render/page/MQZPage.h"
#include "tests/support/Utf8Text.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tovix::test
{

class FakeRunTimeHub : public IRunTimeHub
{
public:
    explicit FakeRunTimeHub(const CString& sn = CString()) : m_sn(sn) { ServiceSlot<IRunTimeHub>::Set(this); }
    ~FakeRunTimeHub() override { ServiceSlot<IRunTimeHub>::Set(nullptr); }
    FakeRunTimeHub(const FakeRunTimeHub&) = delete;
    FakeRunTimeHub& operator=(const FakeRunTimeHub&) = delete;

    CString GetSn() override { return Get(m_sn); }
    void SetSn(const CString& value) override { Set(m_sn, value); }
    CString GetDn() override { return Get(m_dn); }
    void SetDn(const CString& value) override { Set(m_dn, value); }
    void SetSd(const CString& value) override { Set(m_sd, value); }
    CString GetSd() { return Get(m_sd); }
    CString GetExtValue() override { return Get(m_ext); }
    void SetExtValue(const CString& value) override { Set(m_ext, value); }
    CString GetMidServer() override { return Get(m_midServer); }
    void SetMidServer(const CString& value) override { Set(m_midServer, value); }
    CString GetUploadAddress() override { return Get(m_upload); }
    void SetUploadAddress(const CString& value) override { Set(m_upload, value); }
    CString GetFontInfo() override { return Get(m_fontInfo); }
    void SetFontInfo(const CString& value) { Set(m_fontInfo, value); }
    // Counted; the description stays the test's.
    void BuildFontInfo(const MFont&) override { fontInfoBuilds++; }
    void TickServices() override { serviceTicks++; }

    void AddFavorite(const MFavoriteItem& item) override
    {
        std::lock_guard guard(m_lock);
        m_favorites.push_back(Utf8(item.title) + "|" + Utf8(item.folder) + "|" + Utf8(item.url));
    }
    MQZDispatcher* GetDispatcher() override { return dispatcher; }
    MCDData* GetContentItems() override { return contentItems; }
    MWapCounter* GetWapCounter() override { return wapCounter; }
    MAutoTaskMan* GetTimedTasks() override { return timedTasks; }
    bool IsFirstRunShown() const override { return firstRunShown; }
    void SetFirstRunShown() override { firstRunShown = true; }
    void PutPage(const CString& key, MQZPage* page) override
    {
        std::lock_guard guard(m_lock);
        m_cached.emplace_back(Utf8(key), zentlib::RefPtr<MQZPage>::AddRef(page));
    }

    // "title|folder|url" of each favourite added.
    std::vector<std::string> Favorites()
    {
        std::lock_guard guard(m_lock);
        return m_favorites;
    }
    // The cache keys in the order the pages came.
    std::vector<std::string> CachedKeys()
    {
        std::lock_guard guard(m_lock);
        std::vector<std::string> keys;
        for (const auto& entry : m_cached)
            keys.push_back(entry.first);
        return keys;
    }

    // Plugged in by the test; they must outlive the hub's use.
    MQZDispatcher* dispatcher = nullptr;
    MCDData* contentItems = nullptr;
    MWapCounter* wapCounter = nullptr;
    MAutoTaskMan* timedTasks = nullptr;
    // UI thread.
    int fontInfoBuilds = 0;
    int serviceTicks = 0;
    std::atomic<bool> firstRunShown{false};

private:
    CString Get(const CString& field)
    {
        std::lock_guard guard(m_lock);
        return field;
    }
    void Set(CString& field, const CString& value)
    {
        std::lock_guard guard(m_lock);
        field = value;
    }

    std::mutex m_lock;
    CString m_sn;
    CString m_dn;
    CString m_sd;
    CString m_ext;
    CString m_upload;
    CString m_midServer;
    CString m_fontInfo;
    std::vector<std::string> m_favorites;
    std::vector<std::pair<std::string, zentlib::RefPtr<MQZPage>>> m_cached;
};

} // namespace tovix::test
