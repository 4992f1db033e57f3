// The page cache: pages by exact URL with a reference of the cache's own, the page stored before under a URL
// released, the least recently used page dropped beyond the settings' count, and pages put by loading threads
// while the UI thread takes them.

#include "shell/MPageCache.h"

#include "tests/shell/HubFixture.h"

#include <thread>

namespace tovix::test
{
namespace
{

class MPageCacheTest : public HubFixture
{
};

// "http://h/" and the letter.
CString Url(char16_t letter)
{
    return CString(u"http://h/") + CString(std::u16string(1, letter));
}

TEST_F(MPageCacheTest, KeepsOneReferencePerPageAndReleasesThePageItReplaces)
{
    MPageCache cache;
    auto* first = new CountedPage();
    auto* second = new CountedPage();
    cache.Put(u"http://h/a", first);
    EXPECT_EQ(References(first), 2);
    cache.Put(u"http://h/a", first); // the stored page again: kept
    EXPECT_EQ(References(first), 2);
    cache.Put(u"http://h/a", second);
    EXPECT_EQ(References(first), 1);
    first->Release();
    EXPECT_EQ(CountedPage::alive.load(), 1);

    zentlib::RefPtr<MQZPage> taken = cache.Get(u"http://h/a");
    EXPECT_EQ(taken.Get(), second);
    EXPECT_EQ(References(second), 3); // the creator's, the cache's and the taker's
    taken.Reset();
    second->Release();
    cache.Remove(u"http://h/a");
    EXPECT_EQ(CountedPage::alive.load(), 0);
    EXPECT_FALSE(cache.Get(u"http://h/a"));
}

TEST_F(MPageCacheTest, FindsOnlyTheExactUrl)
{
    MPageCache cache;
    auto* page = new CountedPage();
    cache.Put(u"http://h/A", page);
    page->Release();
    for (const char16_t* other : {u"http://h/a", u"http://h/A/", u"http://h/", u"ext:lp:http://h/A"})
    {
        SCOPED_TRACE(Utf8(other));
        EXPECT_FALSE(cache.Get(other));
    }
    EXPECT_EQ(cache.Get(u"http://h/A").Get(), page);
}

TEST_F(MPageCacheTest, DropsTheLeastRecentlyUsedPageBeyondTheCount)
{
    const struct
    {
        int pagesKept;
        std::vector<std::string> steps; // "put X" or "get X"
        std::vector<std::string> kept;  // of a, b, c, d
    } rows[] = {
        {6, {"put a", "put b", "put c", "put d"}, {"a", "b", "c", "d"}},
        {2, {"put a", "put b", "put c"}, {"b", "c"}},
        {2, {"put a", "put b", "get a", "put c"}, {"a", "c"}},
        {2, {"put a", "put b", "put a", "put c"}, {"a", "c"}},
        {1, {"put a", "put b"}, {"b"}},
        {0, {"put a", "put b"}, {"b"}}, // the page just put stays
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pagesKept);
        SetPagesKept(row.pagesKept);
        MPageCache cache;
        for (const std::string& step : row.steps)
        {
            const CString url = Url(static_cast<char16_t>(step.back()));
            if (step.starts_with("put"))
            {
                auto* page = new CountedPage();
                cache.Put(url, page);
                page->Release();
            }
            else
                cache.Get(url); // only moves the page to the front
        }
        std::vector<std::string> kept;
        for (const char* name : {"a", "b", "c", "d"})
            if (cache.Get(Url(static_cast<char16_t>(name[0]))))
                kept.push_back(name);
        EXPECT_EQ(kept, row.kept);
        EXPECT_EQ(CountedPage::alive.load(), static_cast<int>(row.kept.size()));
    }
}

class PageCacheThreads : public HubFixture
{
};

// Two loading threads put new pages under four URLs while the UI thread takes and lets go of what it finds:
// a page taken must stay alive while its taker holds it, whatever the loaders replace meanwhile.
TEST_F(PageCacheThreads, PagesPutByLoadersStayAliveForTheirTaker)
{
    SetPagesKept(3);
    {
        MPageCache cache;
        std::atomic<bool> stop{false};
        auto load = [&](int first)
        {
            for (int i = 0; !stop; ++i)
            {
                auto* page = new CountedPage();
                cache.Put(Url(static_cast<char16_t>(u'a' + (first + i) % 4)), page);
                page->Release();
            }
        };
        std::thread loaders[] = {std::thread(load, 0), std::thread(load, 1)};
        int found = 0;
        for (int i = 0; found < 2000; ++i)
            if (zentlib::RefPtr<MQZPage> page = cache.Get(Url(static_cast<char16_t>(u'a' + i % 4))))
            {
                page->SetScrollY(i); // the page is used while held
                ++found;
            }
        stop = true;
        for (std::thread& loader : loaders)
            loader.join();
        EXPECT_LE(cache.GetCount(), 3);
        EXPECT_EQ(CountedPage::alive.load(), cache.GetCount());
    }
}

} // namespace
} // namespace tovix::test
