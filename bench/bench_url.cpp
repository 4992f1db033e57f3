// URL parsing and link resolution: the per-link work of every page the program lays out.
#include "net/http/MURL.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Built once, on the first call, and returned by reference, so later passes of the timed loop copy
// no strings.
const std::vector<CString>& Urls()
{
    static const std::vector<CString> urls = {
        u"http://site.example/dir/page.html?x=1",
        u"https://secure.example:8443/a/b/c/d.php?id=42&lang=ru#top",
        u"site.example/news",
        u"http://127.0.0.1:8080/",
        u"HTTP://Mixed.Example/Path/To/Resource.aspx?q=%D0%9D%D0%BE%D0%B2%D0%BE%D1%81%D1%82%D0%B8",
    };
    return urls;
}

const std::vector<CString>& Links()
{
    // Four steps up from a base only two directories deep (/dir/sub/) exercise climbing past the
    // root.
    static const std::vector<CString> links = {
        u"img/a.gif",
        u"../b.html",
        u"/c.html",
        u"?y=2",
        u"//cdn.example/lib.js",
        u"#top",
        u"tel:123",
        u"./a/./b/../c.html",
        u"../../../../x.png",
        u"http://other.example/",
    };
    return links;
}

void BM_ParseUrl(benchmark::State& state)
{
    // Constructed outside the loop and reused by every Parse, so its construction is not timed.
    MURL url;
    for (auto _ : state)
        for (const CString& text : Urls())
        {
            url.Parse(text);
            benchmark::DoNotOptimize(url.GetUrl().GetLength());
        }
    // Counts URLs, not passes: with five samples, 1000 iterations report 5000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Urls().size()));
}
BENCHMARK(BM_ParseUrl);

void BM_ResolveLink(benchmark::State& state)
{
    // Parsed once before timing starts, so the loop measures resolution against a ready base, plus
    // freeing each result.
    const MURL base(u"http://site.example/dir/sub/page.html?x=1");
    for (auto _ : state)
        for (const CString& link : Links())
            benchmark::DoNotOptimize(base.ResolveLink(link).GetLength());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Links().size()));
}
BENCHMARK(BM_ResolveLink);

} // namespace
