// The program's GIF decoder against giflib's on the same files: the real GIFs of the tests and larger ones
// made here deterministically. Both decode every image of a file into palette indices in memory;
// ratio_vs_giflib is the program's time over giflib's (below 1: faster).
#include "render/gfx/MGifBase.h"
#include "tests/support/GifReference.h"
#include "tests/support/GifWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Reads the file whole and in binary, so no byte of the GIF is translated. A file that cannot be
// opened gives an empty string here, not an error.
std::string Fixture(const char* name)
{
    std::ifstream file(std::string(TOVIX_GFX_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One full-screen frame of a photograph-like picture: 256 colours, short runs.
std::string Photo()
{
    tovix::test::GifLayout layout;
    layout.width = 640;
    layout.height = 480;
    layout.globalPalette = tovix::test::TestPalette(256, 1);
    layout.frames.push_back(tovix::test::PatternFrame(0, 0, 640, 480, 256, 1));
    return tovix::test::EncodeGif(layout);
}

// An animation of flat drawings: 16 colours, long runs, twelve frames.
std::string Animation()
{
    tovix::test::GifLayout layout;
    layout.width = 240;
    layout.height = 320;
    layout.globalPalette = tovix::test::TestPalette(16, 2);
    for (int frame = 0; frame < 12; ++frame)
    {
        tovix::test::GifFrameLayout image = tovix::test::PatternFrame(0, 0, 240, 320, 16, frame);
        // Overwrites the pattern's indices with flat horizontal bands: i / 240 is the row, and
        // each 40 rows share one colour, which moves on by one per frame. Pixel 9600 starts row
        // 40, so it is in band 1 and gets index 4 in frame 3. The % 16 keeps the index inside the
        // palette: band 7 of frame 11 gives 18, stored as 2.
        for (std::size_t i = 0; i < image.indices.size(); ++i)
            image.indices[i] = static_cast<std::uint8_t>((i / 240 / 40 + frame) % 16);
        layout.frames.push_back(image);
    }
    return tovix::test::EncodeGif(layout);
}

// Returns the number of frames decoded, or -1 when the header is refused. The decoder is made anew
// on each call, so its construction and the header's parsing count in the measured time.
int DecodeWithProgram(const std::string& bytes)
{
    MGifBase decoder;
    if (!decoder.ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())))
        return -1;
    int frames = 0;
    while (decoder.DecodeNextFrame())
        ++frames;
    benchmark::DoNotOptimize(decoder.GetFramePixels());
    return frames;
}

template <class Function> double Seconds(Function&& function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, const std::string& bytes)
{
    // Counted once before the loop, so this extra giflib pass enters neither sum.
    const int expected = tovix::test::GiflibSlurp(bytes);
    double program = 0;
    double giflib = 0;
    for (auto _ : state)
    {
        int frames = 0;
        const double programTime = Seconds([&] { frames = DecodeWithProgram(bytes); });
        // Runs in the same iteration as the program's decoder, so both sums cover the same number
        // of passes over the same bytes.
        giflib += Seconds([&] { benchmark::DoNotOptimize(tovix::test::GiflibSlurp(bytes)); });
        if (frames != expected)
            state.SkipWithError("the program's decoder and giflib disagree on the frames");
        program += programTime;
        state.SetIterationTime(programTime); // the reported time is the program's
    }
    // Counts the encoded size of the file, not the decoded pixels.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    // With sums of 30 ms for the program and 40 ms for giflib this gives 0.75.
    state.counters["ratio_vs_giflib"] = giflib > 0 ? program / giflib : 0;
}

void BM_GifPhoto(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the picture is encoded only on the first call.
    static const std::string bytes = Photo();
    Compare(state, bytes);
}

void BM_GifAnimation(benchmark::State& state)
{
    static const std::string bytes = Animation();
    Compare(state, bytes);
}

void BM_GifAnimatedRecording(benchmark::State& state)
{
    static const std::string bytes = Fixture("animated-local-palette.gif");
    Compare(state, bytes);
}

void BM_GifInterlacedIcon(benchmark::State& state)
{
    static const std::string bytes = Fixture("interlaced-transparent.gif");
    Compare(state, bytes);
}

void BM_GifLogo(benchmark::State& state)
{
    static const std::string bytes = Fixture("gif87a.gif");
    Compare(state, bytes);
}

// Manual time makes the library use what Compare passes to SetIterationTime; otherwise giflib's
// pass in each iteration would be counted too.
BENCHMARK(BM_GifPhoto)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifAnimation)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifAnimatedRecording)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifInterlacedIcon)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifLogo)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
