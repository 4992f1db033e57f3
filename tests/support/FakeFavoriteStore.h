#pragma once

// The favourites store for tests: the process's store while it exists, answering the upload text the test
// gives it and counting how often it was asked. Header only.

#include "contracts/IFavoriteStore.h"

#include <atomic>

namespace tovix::test
{

class FakeFavoriteStore : public IFavoriteStore
{
public:
    explicit FakeFavoriteStore(const CString& text) : m_text(text) { ServiceSlot<IFavoriteStore>::Set(this); }
    ~FakeFavoriteStore() override { ServiceSlot<IFavoriteStore>::Set(nullptr); }
    FakeFavoriteStore(const FakeFavoriteStore&) = delete;
    FakeFavoriteStore& operator=(const FakeFavoriteStore&) = delete;

    CString FormatStoredFavorites() override
    {
        ++asked;
        return m_text;
    }
    void LoadFavoriteUrls(std::vector<CString>& out) override { out.clear(); }
    void AddFavorite(const MFavoriteItem&) override { ++added; }

    std::atomic<int> asked{0};
    std::atomic<int> added{0};

private:
    CString m_text;
};

} // namespace tovix::test
