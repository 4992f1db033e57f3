/*
 * Tests MCacheEngine from storing and lookup through expiry, eviction and cleaning to saving its
 * index. The fixture puts an engine on a fresh folder under a test clock; Store adds finished
 * entries, and FindUrl or UseUrl get them back. Restart ends the engine, which saves the index,
 * and reads it with a new one, so entry pointers from before it are dead. Tests that need a
 * separate process, such as saving at exit or being killed during a save, use a child and check
 * the files from the parent. The last test runs loaders and a cleaner at once.
 */
#include "net/cache/MCacheEngine.h"

#include "base/text/CoarseTime.h"
#include "contracts/WindowCommands.h"
#include "net/cache/CacheIndex.h"
#include "net/cache/CacheKey.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/net/cache/CacheTest.h"
#include "tests/support/BridgeView.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NarrowText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovix::test
{
namespace
{

namespace stdfs = std::filesystem;

constexpr int kLargestEntry =
    51200; // 50 KB: the largest entry the cache keeps, written out to catch a change

CString Url(int n)
{
    CString url;
    url.Format(u"http://www.example.com/page%d.html", n);
    return url;
}

class MCacheEngineTest : public CacheTest
{
protected:
    // The base makes the cache folder, so it has to run before the engine starts on it.
    void SetUp() override
    {
        CacheTest::SetUp();
        m_engine = std::make_unique<MCacheEngine>();
        m_engine->Init();
    }
    void TearDown() override { m_engine.reset(); }

    // Makes a fresh engine over the same folder, as the next run does.
    void Restart()
    {
        // The old engine goes first, since its end writes the index that Init then reads.
        m_engine.reset();
        m_engine = std::make_unique<MCacheEngine>();
        m_engine->Init();
    }

    std::vector<std::string> CacheFolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(CacheHost("")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string HostOf(const MCacheInfo& entry) const
    {
        return CacheHost(Narrow(FileNamePartOf(entry.GetFilePath())));
    }

    std::unique_ptr<MCacheEngine> m_engine;
};

// The tests that run threads against each other (the ThreadSanitizer run takes them).
class MCacheEngineThreads : public MCacheEngineTest
{
};

TEST_F(MCacheEngineTest, AnExpiredEntryIsFoundOnlyWithoutSkippingAndANewOneOfItsKeyIsDiscarded)
{
    MCacheInfo* old = Store(*m_engine, Url(1), "old", 60);
    EXPECT_EQ(m_engine->FindUrl(Url(1), true), old);
    EXPECT_EQ(m_engine->Find(CacheKeyOfUrl(Url(1)), true), old);
    EXPECT_EQ(m_engine->FindUrl(Url(2), false), nullptr);
    // One second past the max-age of 60: the entry is now skipped with true and still given with
    // false.
    AdvanceSeconds(61);
    EXPECT_EQ(m_engine->FindUrl(Url(1), true), nullptr);
    EXPECT_EQ(m_engine->FindUrl(Url(1), false), old);

    // An expired entry still holds its key, so the one added later is the one marked. Its pointer
    // stays readable because no clean has run since.
    MCacheInfo* newer = Store(*m_engine, Url(1), "new");
    EXPECT_TRUE(newer->IsDiscarded());
    EXPECT_FALSE(old->IsDiscarded());
    EXPECT_EQ(m_engine->FindUrl(Url(1), false), old);

    // UseUrl also counts a use, which the caller has to release. The miss below leaves nothing to
    // release.
    MCacheInfo* used = m_engine->UseUrl(Url(1), false);
    ASSERT_EQ(used, old);
    EXPECT_TRUE(used->IsBusy());
    used->ReleaseUse();
    EXPECT_EQ(m_engine->UseUrl(Url(1), true), nullptr);
}

TEST_F(MCacheEngineTest, AFileMissingOrShorterThanRecordedIsAMissNeverACrash)
{
    struct Row
    {
        const char* what;
        const char* bytes; // nullptr: the file deleted
        bool found;
    };
    // The recorded size is 5. A longer file passes, so the size check is a lower bound.
    const Row rows[] = {
        {"as written", "12345", true}, {"longer", "123456", true}, {"shorter", "1234", false},
        {"empty", "", false},          {"gone", nullptr, false},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const CString url = Url(++n);
        MCacheInfo* entry = Store(*m_engine, url, "12345");
        // The same after a restart: the entry then comes from the index.
        Restart();
        entry = m_engine->FindUrl(url, true);
        ASSERT_NE(entry, nullptr);
        if (row.bytes)
            ASSERT_TRUE(WriteFileBytes(HostOf(*entry), row.bytes));
        else
            stdfs::remove(HostOf(*entry));
        EXPECT_EQ(m_engine->FindUrl(url, true) != nullptr, row.found);
        EXPECT_EQ(m_engine->FindUrl(url, false) != nullptr, row.found);
        if (row.found)
            continue;
        // The failed lookup marked the entry. It is still in memory, as marking does not delete
        // it, and it no longer blocks a new entry of the same key.
        EXPECT_TRUE(entry->IsDiscarded());
        // A fresh fetch takes its place.
        MCacheInfo* again = Store(*m_engine, url, "fresh");
        EXPECT_FALSE(again->IsDiscarded());
        EXPECT_EQ(m_engine->FindUrl(url, true), again);
    }
}

TEST_F(MCacheEngineTest, TheIndexKeepsTheEntriesAcrossAFreshProcess)
{
    std::string expected = Dump(*Store(*m_engine, Url(1), "first page", 600)) + "\n";
    expected +=
        Dump(*Store(*m_engine, u"http://img.example.org/logo.gif", std::string(kLargestEntry, 'g'))) + "\n";
    auto fetching =
        std::make_unique<MCacheInfo>(1); // still being fetched at exit: saved, then dropped as invalid
    fetching->SetUrl(Url(3));
    fetching->SetStatus(MCacheInfo::kStatusFetching);
    fetching->AssignFileName();
    m_engine->Add(std::move(fetching));
    // With a max-age of 0 it has expired once the clock moves on a second, so two of the four
    // saved entries are expected back.
    Store(*m_engine, Url(4), "expires", 0);
    m_engine.reset(); // saves the index
    AdvanceSeconds(1);

    const std::string dump = m_device.File("dump.txt");
    // The child reports through a file, since its exit code is what RunInChild gives back.
    EXPECT_EQ(RunInChild(
                  [&dump]
                  {
                      MCacheEngine engine;
                      engine.Init();
                      return WriteFileBytes(dump, DumpAll(engine)) ? 0 : 1;
                  }),
              0);
    EXPECT_EQ(ReadFileBytes(dump), expected);
}

TEST_F(MCacheEngineTest, TheTwentyFirstAddSavesTheIndexAndCleansSoonUnlessAWindowIsLoading)
{
    // The view has to be open before Restart, so that the new engine has a window to set its timer
    // on and to ask.
    BridgeView view;
    ASSERT_TRUE(view.Open());
    std::vector<LRESULT> answers;
    int queries = 0;
    view.onCommand = [&](MCommandRecord& record, LPARAM)
    {
        EXPECT_EQ(record.command, WindowCommand::kAnyPendingAction);
        ++queries;
        // Scripted answers are used up from the front. With none left the answer is -1, which lets
        // the clean go ahead.
        const LRESULT answer = answers.empty() ? -1 : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    };
    Restart(); // armed on the view's thread for a clean in 600000 ms
    auto after = [&](DWORD milliseconds)
    {
        // The clock moves first, then the messages are pumped so that a timer now due can run on
        // this thread.
        m_clock.Advance(milliseconds);
        BridgeView::Pump();
    };

    for (int n = 1; n <= 20; ++n)
        Store(*m_engine, Url(n), "x");
    EXPECT_EQ(GetFileSize(m_engine->GetIndexPath()), 0); // as the engine before left it
    after(MCacheEngine::kSoonInterval);
    EXPECT_EQ(queries, 0);

    // The 21st, from a loading thread: the index is saved and the arm goes to the view's thread.
    std::thread([this] { Store(*m_engine, Url(21), "x"); }).join();
    // Read straight from the file, as asking the engine would not show that the index was saved.
    std::vector<std::unique_ptr<MCacheInfo>> saved;
    int length = 0;
    const auto index = ReadFileData(m_engine->GetIndexPath(), length);
    ASSERT_TRUE(index);
    ReadCacheIndex(index.get(), length, m_engine->GetFolder(), saved);
    EXPECT_EQ(saved.size(), 21u);
    BridgeView::Pump();
    answers = {1, 1}; // loading: ask again in 5000 ms
    after(MCacheEngine::kSoonInterval);
    EXPECT_EQ(queries, 1);
    after(MCacheEngine::kSoonInterval);
    EXPECT_EQ(queries, 2);
    // Stored with a max-age of 0 and then a second old, this entry shows below that the clean
    // really ran.
    Store(*m_engine, Url(99), "x", 0);
    AdvanceSeconds(1);
    after(MCacheEngine::kSoonInterval); // none loading: a clean, and the next in 600000 ms
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(m_engine->FindUrl(Url(99), false), nullptr);
    EXPECT_EQ(m_engine->GetLiveCount(), 21);
    after(MCacheEngine::kCleanInterval - 1);
    EXPECT_EQ(queries, 3);
    after(1);
    EXPECT_EQ(queries, 4);
    m_engine.reset(); // ends its timer before the view goes
}

TEST_F(MCacheEngineTest, EntriesAboveTheSizeBoundAreDropped)
{
    for (const bool full : {false, true})
    {
        SCOPED_TRACE(full ? "full clean" : "clean");
        // At the bound exactly an entry stays, and one byte more drops it.
        MCacheInfo* kept = Store(*m_engine, Url(1), std::string(kLargestEntry, 'k'));
        MCacheInfo* large = Store(*m_engine, Url(2), std::string(kLargestEntry + 1, 'l'));
        // The path is copied out first, since the clean may delete the entry.
        const std::string largeFile = HostOf(*large);
        m_engine->Clean(full);
        EXPECT_EQ(m_engine->FindUrl(Url(1), true), kept);
        EXPECT_EQ(m_engine->FindUrl(Url(2), false), nullptr);
        EXPECT_FALSE(stdfs::exists(largeFile));
        EXPECT_EQ(m_engine->GetLiveCount(), 1);
        EXPECT_EQ(m_engine->GetLiveBytes(), kLargestEntry);
        Restart();
        stdfs::remove_all(CacheHost(""));
        Restart();
    }
}

TEST_F(MCacheEngineTest, EvictionTakesTheLeastRecentlyUsedUntilTheCacheIsWithinItsLimits)
{
    struct Row
    {
        int entries;
        int evicted;
    };
    // NOTE: 320 entries lose 20 rather than just the oldest.
    const Row rows[] = {{300, 0}, {301, 1}, {320, 20}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.entries);
        for (int n = 0; n < row.entries; ++n)
        {
            Store(*m_engine, Url(n), "x");
            // A second between stores gives each entry its own time of last access, which makes
            // the order of eviction definite.
            AdvanceSeconds(1);
        }
        m_engine->FindUrl(Url(0), true)->Touch(); // the oldest is used again: the next oldest goes first
        m_engine->Clean(false);
        EXPECT_EQ(m_engine->GetLiveCount(), row.entries - row.evicted);
        EXPECT_NE(m_engine->FindUrl(Url(0), true), nullptr);
        // Url(0) was saved by its Touch, so eviction starts at 1: with 320 entries, 1 to 20 go and
        // 21 to 319 stay.
        for (int n = 1; n < row.entries; ++n)
            ASSERT_EQ(m_engine->FindUrl(Url(n), true) != nullptr, n > row.evicted) << n;
        stdfs::remove_all(CacheHost(""));
        Restart();
    }
}

TEST_F(MCacheEngineTest, TheByteLimitFollowsTheFreeSpaceAndALimitOfNothingEvictsEverything)
{
    for (int n = 1; n <= 3; ++n)
    {
        Store(*m_engine, Url(n), std::string(10000, 'b'));
        AdvanceSeconds(1);
    }
    EXPECT_EQ(m_engine->GetSizeLimit(), MCacheEngine::kInitialSizeLimit);
    ASSERT_TRUE(tovix::profile::SetString("storage", "free_bytes", "1000000"));
    m_engine->Clean(false);
    EXPECT_EQ(m_engine->GetSizeLimit(), 1000000 + 30000 - MCacheEngine::kReservedBytes);
    ASSERT_TRUE(tovix::profile::SetString("storage", "free_bytes", "3000000"));
    m_engine->Clean(false);
    EXPECT_EQ(m_engine->GetSizeLimit(), 1000000 + 30000 - MCacheEngine::kReservedBytes); // it only falls

    // 10000 bytes more than the limit: the oldest entry goes.
    ASSERT_TRUE(tovix::profile::SetString("storage", "free_bytes", "297200"));
    // The limit is the free space plus the stored bytes less the reserve: 297200 + 30000 - 307200
    // = 20000.
    m_engine->Clean(false);
    EXPECT_EQ(m_engine->GetSizeLimit(), 20000);
    // By the end of this clean the 30000 bytes must be down to the limit: the entry stored first
    // is gone and the other two fill it exactly.
    m_engine->Clean(false);
    EXPECT_EQ(m_engine->FindUrl(Url(1), true), nullptr);
    EXPECT_EQ(m_engine->GetLiveBytes(), 20000);

    ASSERT_TRUE(tovix::profile::SetString("storage", "free_bytes", "0"));
    m_engine->Clean(false);
    // With nothing free the sum falls below zero, and such a limit has to mean room for nothing,
    // not the absence of a limit.
    EXPECT_LE(m_engine->GetSizeLimit(), 0);
    m_engine->Clean(false);
    EXPECT_EQ(m_engine->GetLiveCount(), 0);
    EXPECT_EQ(CacheFolderNames(), std::vector<std::string>{});
}

TEST_F(MCacheEngineTest, ABusyEntryOutlivesItsDiscardMarkUntilTheFirstCleanAfterItsUse)
{
    MCacheInfo* entry = Store(*m_engine, Url(1), "busy");
    const std::string file = HostOf(*entry);
    entry->AddUse();
    entry->SetDiscard();
    m_engine->Clean(true);
    // The live count leaves out a marked entry at once, while its file and its place in the list
    // last as long as the use.
    EXPECT_EQ(m_engine->GetLiveCount(), 0);
    EXPECT_TRUE(stdfs::exists(file));
    int visited = 0;
    m_engine->VisitEntries([&visited](const MCacheInfo&) { ++visited; });
    EXPECT_EQ(visited, 1);
    entry->ReleaseUse();
    // With the use released, an ordinary clean is enough to delete the file and the entry, so the
    // pointer must not be used after it.
    m_engine->Clean(false);
    EXPECT_FALSE(stdfs::exists(file));
    visited = 0;
    m_engine->VisitEntries([&visited](const MCacheInfo&) { ++visited; });
    EXPECT_EQ(visited, 0);
}

TEST_F(MCacheEngineTest, AFullCleanDeletesTheFilesThatBelongToNoEntry)
{
    MCacheInfo* entry = Store(*m_engine, Url(1), "kept");
    ASSERT_TRUE(m_engine->SaveIndex());
    const std::string own = Narrow(FileNamePartOf(entry->GetFilePath()));
    // A name in the cache's own form, a leftover of a save and an unrelated file: none has an
    // entry, so all three must go.
    for (const char* orphan : {"84BC0DCE000000005", "index.~0000002a", "notes.txt"})
        ASSERT_TRUE(WriteFileBytes(CacheHost(orphan), "orphan"));
    stdfs::create_directory(CacheHost("sub"));

    m_engine->Clean(false);
    EXPECT_EQ(CacheFolderNames().size(), 6u); // only a full clean looks for them
    m_engine->Clean(true);
    EXPECT_EQ(CacheFolderNames(), (std::vector<std::string>{own, "index", "sub"}));
    EXPECT_EQ(m_engine->FindUrl(Url(1), true), entry);
}

TEST_F(MCacheEngineTest, QueryListsTheKeysOfASitesFreshEntriesThatStillHaveTheirFiles)
{
    MCacheInfo* page = Store(*m_engine, u"http://www.example.com/a", "a");
    MCacheInfo* image = Store(*m_engine, u"http://img.example.com/b.gif", "b");
    MCacheInfo* gone = Store(*m_engine, u"http://www.example.com/c", "c");
    Store(*m_engine, u"http://www.other.org/d", "d");
    MCacheInfo* busy = Store(*m_engine, u"http://www.example.com/e", "e");
    busy->AddUse();
    MCacheInfo* stale = Store(*m_engine, u"http://www.example.com/f", "f", 0);
    AdvanceSeconds(1);
    stdfs::remove(HostOf(*gone));

    std::vector<long long> keys;
    EXPECT_TRUE(m_engine->Query(u"http://news.example.com/x", keys));
    // The hosts www, img and news share the domain example.com, so a and b match. The other four
    // drop out: c lost its file, d is another site, e is in use and f has expired.
    EXPECT_EQ(keys, (std::vector<long long>{page->GetKey(), image->GetKey()}));
    EXPECT_TRUE(gone->IsDiscarded());
    EXPECT_FALSE(stale->IsDiscarded());
    keys.clear();
    EXPECT_FALSE(m_engine->Query(u"http://localhost/", keys));
    EXPECT_FALSE(m_engine->Query(u"http://www.example.net/", keys));
    EXPECT_TRUE(keys.empty());
    busy->ReleaseUse();
}

// Built on CacheTest, so no engine of the fixture is open on the folder that the child's engine
// uses.
class GetCacheEngineTest : public CacheTest
{
};

// In a process of its own: one engine for threads that ask at once, ready with the temporary folder there,
// and its index saved when the process ends.
TEST_F(GetCacheEngineTest, OneEngineIsMadeAndItsIndexIsSavedAtExit)
{
    EXPECT_EQ(RunInChild(
                  []
                  {
                      MCacheEngine* first = nullptr;
                      std::thread other([&first] { first = GetCacheEngine(); });
                      MCacheEngine* second = GetCacheEngine();
                      other.join();
                      if (!first || first != second || !FileExists(u"\\Program Files\\TOVIX\\temp"))
                          return 1;
                      Store(*first, Url(1), "kept at exit");
                      // std::exit runs the clean-up registered for the end of the process, which
                      // is when the index is saved; _exit would skip it.
                      std::exit(0);
                  }),
              0);
    std::vector<std::unique_ptr<MCacheInfo>> saved;
    const std::string index = ReadFileBytes(CacheHost("index"));
    ReadCacheIndex(reinterpret_cast<const unsigned char*>(index.data()), static_cast<int>(index.size()),
                   GetCacheDir(), saved);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->GetKey(), CacheKeyOfUrl(Url(1)));
}

// A child process saves two states of a large index by turns and is killed while it saves: the index then
// read holds every entry of one state, never a mixture or a cut.
TEST_F(MCacheEngineTest, AKillInTheMiddleOfASaveLeavesTheOldOrTheNewIndex)
{
    constexpr int kEntries = MCacheEngine::kMaxEntries;
    // Long content types make the index big, so a save lasts long enough to be caught.
    const CString typeA(u'A', 3000);
    const CString typeB(u'B', 3000);
    for (int n = 0; n < kEntries; ++n)
        Store(*m_engine, Url(n), "x")->SetContentType(typeA);
    ASSERT_TRUE(m_engine->SaveIndex());
    // The parent must hold no engine while the children save, or its own save could overwrite
    // theirs.
    m_engine.reset();

    int caught = 0;
    for (int round = 0; round < 10 && caught < 3; ++round)
    {
        int saves[2];
        ASSERT_EQ(pipe(saves), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            MCacheEngine engine;
            engine.Init();
            // Turn 0 writes type B, since the index already holds type A. The loop is meant to run
            // until the parent kills the child.
            for (int turn = 0;; ++turn)
            {
                for (int n = 0; n < kEntries; ++n)
                    engine.FindUrl(Url(n), false)->SetContentType(turn % 2 ? typeA : typeB);
                engine.SaveIndex();
                if (write(saves[1], "s", 1) != 1)
                    _exit(1);
            }
        }
        close(saves[1]);
        // Without blocking, the read below returns at once when no save has finished, so the
        // parent keeps watching the folder.
        fcntl(saves[0], F_SETFL, O_NONBLOCK);
        // Watch for a save under way (its new file beside the index) and kill at once; after 20 saves, kill
        // anyway.
        bool underWay = false;
        char done = 0;
        for (int seen = 0; !underWay && seen < 20;)
        {
            for (const auto& file : stdfs::directory_iterator(CacheHost("")))
                underWay = underWay || file.path().filename().string().rfind("index.~", 0) == 0;
            seen += read(saves[0], &done, 1) == 1;
        }
        kill(child, SIGKILL);
        // Once the child is reaped it can write nothing more, so the index can be read.
        waitpid(child, nullptr, 0);
        close(saves[0]);
        caught += underWay;

        std::vector<std::unique_ptr<MCacheInfo>> read;
        const std::string index = ReadFileBytes(CacheHost("index"));
        ReadCacheIndex(reinterpret_cast<const unsigned char*>(index.data()), static_cast<int>(index.size()),
                       GetCacheDir(), read);
        // The full number rules out a cut, and one type throughout rules out a mix of two saves.
        ASSERT_EQ(read.size(), static_cast<size_t>(kEntries));
        const CString type = read[0]->GetContentType();
        ASSERT_TRUE(type == typeA || type == typeB);
        for (const std::unique_ptr<MCacheInfo>& entry : read)
            ASSERT_EQ(entry->GetContentType(), type);
    }
    EXPECT_GT(caught, 0);

    // The next run finds them all and deletes what the killed saves left beside the index.
    Restart();
    EXPECT_EQ(m_engine->GetLiveCount(), kEntries);
    const std::vector<std::string> names = CacheFolderNames();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.rfind("index.~", 0) == 0; }),
              0);
}

// Loading threads look up and store while a clean runs on its own thread: every entry found is whole, in use
// it is never deleted, and the cache ends within its limits.
TEST_F(MCacheEngineThreads, ConcurrentLookupsStoresAndCleans)
{
    // Each loader has 75 addresses of its own and shares 75 more, which makes 375 together. That
    // is more than the 300 a clean leaves, so eviction can run among the lookups.
    constexpr int kLoaders = 4;
    constexpr int kRounds = 150;
    constexpr int kCleans = 40;
    std::atomic<bool> stop{false};
    std::atomic<int> broken{0};
    std::vector<std::thread> loaders;
    for (int loader = 0; loader < kLoaders; ++loader)
    {
        loaders.emplace_back(
            [&, loader]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    // Half of the addresses are shared by the loaders, so they meet on the same entries.
                    const CString url = Url(round % 2 ? round : loader * 1000 + round);
                    // The use taken here keeps the cleaner from deleting the entry until
                    // ReleaseUse below; after that the pointer must not be touched.
                    if (MCacheInfo* entry = m_engine->UseUrl(url, true))
                    {
                        entry->Touch();
                        // Looked at before the file is read, as a loader does: an entry found while another
                        // loader stores it may complete during the read.
                        const bool complete = entry->GetStatus() == MCacheInfo::kStatusComplete;
                        int length = 0;
                        const auto bytes = entry->ReadFile(length);
                        // The stored bytes are the address itself, so a wrong or cut file shows.
                        // The comparison reads up to a zero byte and so relies on ReadFile putting
                        // one after the data.
                        if (complete && !(bytes && std::string(reinterpret_cast<const char*>(bytes.get())) ==
                                                       Narrow(url)))
                            ++broken;
                        entry->GetContentType();
                        entry->ReleaseUse();
                        continue;
                    }
                    // The returned pointer is dropped, because the cleaner may delete the entry
                    // once Store has released its use. Loaders that miss the same address together
                    // may both store it, and the later one is then marked.
                    Store(*m_engine, url, Narrow(url));
                    std::vector<long long> keys;
                    if (round % 25 == 0)
                        m_engine->Query(url, keys);
                }
            });
    }
    std::thread cleaner(
        [&]
        {
            for (int turn = 0; !stop && turn < kCleans; ++turn)
            {
                m_engine->Clean(turn % 4 == 0);
                m_engine->SaveIndex();
            }
        });
    for (std::thread& loader : loaders)
        loader.join();
    // Set after the loaders are done, so the cleaner overlaps them until then or until its 40
    // turns are up.
    stop = true;
    cleaner.join();
    EXPECT_EQ(broken, 0);
    m_engine->Clean(true);
    EXPECT_LE(m_engine->GetLiveCount(), MCacheEngine::kMaxEntries);
    Restart();
    EXPECT_LE(m_engine->GetLiveCount(), MCacheEngine::kMaxEntries);
}

} // namespace
} // namespace tovix::test
