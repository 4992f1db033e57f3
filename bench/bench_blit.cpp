// A full-screen BitBlt (SRCCOPY from an off-screen surface to the screen's frame buffer, as every flush of a
// frame does) against memcpy of the same bytes between the same two buffers. ratio_vs_memcpy is memcpy's time
// over the blit's (the blit's share of memcpy's bandwidth; the goal is at least 0.8).
#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/PixelSurface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

template <class Function> double Seconds(Function&& function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FullScreenBlit(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(width) * height);
    HDC screenDc = tovix::gdi::CreateDCOverPixels(screen.data(), width, height, width);
    HDC memory = CreateCompatibleDC(screenDc);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* frameBits = nullptr;
    HBITMAP frame = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &frameBits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, frame);
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    const std::size_t bytes = screen.size() * sizeof(std::uint32_t);
    double blit = 0;
    double copy = 0;
    for (auto _ : state)
    {
        const double blitTime =
            Seconds([&] { BitBlt(screenDc, 0, 0, width, height, memory, 0, 0, SRCCOPY); });
        benchmark::ClobberMemory();
        copy += Seconds(
            [&] { std::memcpy(screen.data(), frameBits, bytes); }); // the same bytes, the same buffers
        benchmark::ClobberMemory();
        blit += blitTime;
        state.SetIterationTime(blitTime);
    }
    if (screen.front() != 0x00FFFFFF || screen.back() != 0x00FFFFFF)
        state.SkipWithError("the blit did not copy the frame");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["ratio_vs_memcpy"] = blit > 0 ? copy / blit : 0;
    SelectObject(memory, previous);
    DeleteObject(frame);
    DeleteDC(memory);
    tovix::gdi::ReleaseDCOverPixels(screenDc);
}

BENCHMARK(FullScreenBlit)->Args({240, 320})->Args({480, 640})->UseManualTime();

} // namespace
