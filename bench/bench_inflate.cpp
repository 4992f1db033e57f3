// The program's inflater against zlib's on the same gzip members (zlib level 6): generated markup words and
// binary data, prose drawn from the words of real pages, and the real HTML pages of the test fixtures.
// ratio_vs_zlib is the program's time over zlib's (below 1: faster).
#include "base/stream/MBufReader.h"
#include "net/http/UnZip.h"
#include "tests/support/InflateCorpus.h"
#include "tests/support/ZlibReference.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Compresses at level 6 into a gzip member, the form both inflaters below read, so the two sides
// of a comparison get the same bytes.
std::string Gzip(const std::string& data)
{
    std::string out;
    tovix::test::ZlibDeflate(data, out, 6, 31);
    return out;
}

size_t InflateWithProgram(const std::string& gzip, std::vector<unsigned char>& out)
{
    MBufReader source(static_cast<int>(gzip.size()));
    // The reader owns its buffer, so the input is copied in on each call. That copy counts in the
    // program's time, while zlib reads the string in place.
    std::memcpy(source.GetData(), gzip.data(), gzip.size());
    UnZip inflater(source);
    inflater.SetLimit(static_cast<int>(gzip.size()));
    size_t total = 0;
    // The running total is passed as the offset at which the next piece is written, and each call
    // may ask for 65536 bytes there. The buffer therefore needs that much room past the data. Zero
    // or a negative count ends the loop.
    for (int count = 0; (count = inflater.Read(out.data(), static_cast<int>(total), 65536)) > 0;)
        total += count;
    return total;
}

size_t InflateWithZlib(const std::string& gzip, std::vector<unsigned char>& out)
{
    z_stream stream{};
    // 31 is 15 + 16: a 32 KB window, with a gzip header and trailer expected instead of zlib's
    // own.
    inflateInit2(&stream, 31);
    // zlib declares next_in without const but does not write through it, so the cast leaves the
    // string unchanged.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in one call, which works because the buffer holds more
    // than the full output.
    inflate(&stream, Z_FINISH);
    const size_t total = stream.total_out;
    inflateEnd(&stream);
    return total;
}

template <class Function> double Seconds(Function&& function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, const std::string& data)
{
    const std::string gzip = Gzip(data);
    // The extra 65536 bytes leave room for the last full-sized request: with 4194304 bytes of
    // data, the call made at offset 4194304 still fits exactly.
    std::vector<unsigned char> out(data.size() + 65536);
    double program = 0;
    double zlib = 0;
    for (auto _ : state)
    {
        size_t produced = 0;
        const double programTime = Seconds([&] { produced = InflateWithProgram(gzip, out); });
        // Both inflaters run in each iteration and share the buffer, so they meet the same machine
        // conditions. zlib's time goes only into the ratio.
        zlib += Seconds([&] { benchmark::DoNotOptimize(InflateWithZlib(gzip, out)); });
        if (produced != data.size())
            state.SkipWithError("the program's inflater lost bytes");
        program += programTime;
        state.SetIterationTime(programTime); // the reported time is the program's
    }
    // Counts inflated bytes, not compressed ones, so the rate is that of the output.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    // A ratio of the summed times, not a mean of ratios: 30 ms against 40 ms gives 0.75.
    state.counters["ratio_vs_zlib"] = zlib > 0 ? program / zlib : 0;
}

const std::string& AllPages()
{
    static const std::string pages = []
    {
        std::string all;
        for (const std::string& name : tovix::test::HtmlFixtureNames())
            all += tovix::test::HtmlFixture(TOVIX_HTML_FIXTURES, name);
        return all;
    }();
    return pages;
}

void BM_InflateMarkupWords(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count, and the data should be generated once.
    static const std::string data = tovix::test::MarkupWordsText(4 << 20);
    Compare(state, data);
}

void BM_InflateBinary(benchmark::State& state)
{
    static const std::string data = tovix::test::BinaryWithCopies(4 << 20);
    Compare(state, data);
}

void BM_InflateProse(benchmark::State& state)
{
    static const std::string data =
        tovix::test::ProseFromWords(tovix::test::WordsOfPage(AllPages()), 8 << 20);
    Compare(state, data);
}

void BM_InflatePage(benchmark::State& state, const std::string& name)
{
    // Not static, unlike the data above: the captured benchmarks share this function, and a static
    // would keep the first page for all of them.
    const std::string data = tovix::test::HtmlFixture(TOVIX_HTML_FIXTURES, name);
    if (data.empty())
    {
        state.SkipWithError("the page cannot be read");
        return;
    }
    Compare(state, data);
}

// Manual time makes the library use the value given to SetIterationTime, which leaves zlib's run
// out of the reported time.
BENCHMARK(BM_InflateMarkupWords)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateBinary)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateProse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InflatePage, nodejs_fs, std::string("nodejs-fs.html"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InflatePage, nodejs_http, std::string("nodejs-http.html"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InflatePage, underscore, std::string("underscore.html"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
