// HTTP cache look-ups per second in a cache of 300 entries, the size the engine keeps: every sub-resource and
// read-ahead request of a page asks the cache first.
#include "net/cache/MCacheEngine.h"
#include "net/cache/MCacheInfo.h"

#include "platform/profile/detail/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kEntries = MCacheEngine::kMaxEntries;

CString Url(int n)
{
    CString url;
    url.Format(u"http://www.example.com/static/images/picture%d.gif?v=2", n);
    return url;
}

// A cache of kEntries stored entries in a device folder of the benchmark's own.
MCacheEngine& FilledCache()
{
    static MCacheEngine* const engine = []
    {
        char pattern[] = "/tmp/tovix-bench-cache-XXXXXX";
        if (!mkdtemp(pattern) || !tovix::profile::OpenDevice(pattern))
            std::abort();
        auto* made = new MCacheEngine;
        made->Init();
        const std::string bytes(2048, 'g');
        for (int n = 0; n < kEntries; ++n)
        {
            auto owned = std::make_unique<MCacheInfo>(1);
            MCacheInfo* entry = owned.get();
            entry->SetUrl(Url(n));
            entry->AssignFileName();
            made->Add(std::move(owned));
            entry->WriteFile(bytes.data(), static_cast<int>(bytes.size()));
            entry->SetContentType(u"image/gif");
            entry->SetStatus(MCacheInfo::kStatusComplete);
        }
        return made;
    }();
    return *engine;
}

void BM_CacheLookup(benchmark::State& state)
{
    MCacheEngine& engine = FilledCache();
    const bool hits = state.range(0) != 0;
    std::vector<CString> urls;
    for (int n = 0; n < kEntries; ++n)
        urls.push_back(hits ? Url(n) : Url(n + kEntries));
    size_t next = 0;
    for (auto _ : state)
    {
        MCacheInfo* entry = engine.FindUrl(urls[next], true);
        if ((entry != nullptr) != hits)
            std::abort();
        benchmark::DoNotOptimize(entry);
        next = (next + 1) % urls.size();
    }
    state.SetLabel(hits ? "hits" : "misses");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheLookup)->Arg(1)->Arg(0);

} // namespace
