// The program's inflater against zlib's on the same gzip members: a few MB of text and of binary data, made
// here deterministically. ratio_vs_zlib is the program's time over zlib's (below 1: faster).
#include "base/MBufReader.h"
#include "net/http/UnZip.h"
#include "tests/support/ZlibReference.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

std::string TextData(size_t size)
{
    static const char* const words[] = {"<div class=\"news\">",
                                        "страница ",
                                        "中文网页 ",
                                        "the ",
                                        "browser ",
                                        "</div>\n",
                                        "<a href=\"/item?id=",
                                        "\">",
                                        "</a> ",
                                        "2026 ",
                                        "weather ",
                                        "новости ",
                                        "page ",
                                        "of ",
                                        "and ",
                                        "<br/>\n"};
    std::mt19937 random(1);
    std::string text;
    while (text.size() < size)
        text += words[random() % 16];
    return text;
}

std::string BinaryData(size_t size)
{
    std::mt19937 random(2);
    std::string data;
    while (data.size() < size)
    {
        if (random() % 3 == 0 && data.size() > 1000)
        {
            const size_t from = data.size() - 1 - random() % std::min<size_t>(data.size() - 1, 30000);
            data += data.substr(from, 4 + random() % 60);
        }
        else
        {
            data.push_back(static_cast<char>(random() % 256));
        }
    }
    return data;
}

std::string Gzip(const std::string& data)
{
    std::string out;
    tovix::test::ZlibDeflate(data, out, 6, 31);
    return out;
}

size_t InflateWithProgram(const std::string& gzip, std::vector<unsigned char>& out)
{
    MBufReader source(static_cast<int>(gzip.size()));
    std::memcpy(source.GetData(), gzip.data(), gzip.size());
    UnZip inflater(source);
    inflater.SetLimit(static_cast<int>(gzip.size()));
    size_t total = 0;
    for (int count = 0; (count = inflater.Read(out.data(), static_cast<int>(total), 65536)) > 0;)
        total += count;
    return total;
}

size_t InflateWithZlib(const std::string& gzip, std::vector<unsigned char>& out)
{
    z_stream stream{};
    inflateInit2(&stream, 31);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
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
    std::vector<unsigned char> out(data.size() + 65536);
    double program = 0;
    double zlib = 0;
    for (auto _ : state)
    {
        size_t produced = 0;
        const double programTime = Seconds([&] { produced = InflateWithProgram(gzip, out); });
        zlib += Seconds([&] { benchmark::DoNotOptimize(InflateWithZlib(gzip, out)); });
        if (produced != data.size())
            state.SkipWithError("the program's inflater lost bytes");
        program += programTime;
        state.SetIterationTime(programTime); // the reported time is the program's
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio_vs_zlib"] = zlib > 0 ? program / zlib : 0;
}

void BM_InflateText(benchmark::State& state)
{
    static const std::string data = TextData(4 << 20);
    Compare(state, data);
}

void BM_InflateBinary(benchmark::State& state)
{
    static const std::string data = BinaryData(4 << 20);
    Compare(state, data);
}

BENCHMARK(BM_InflateText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateBinary)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
