// Text measuring and drawing per thousand characters, in Latin, Cyrillic and Chinese: the typesetter
// measures every character of every page it lays out, and the view draws what is on screen.
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"

#include "platform/profile/detail/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

constexpr int kCharacters = 1000;

// A device folder of the benchmark's own, with the fonts of the desktop.
void OpenScratchDevice()
{
    static const bool opened = []
    {
        char pattern[] = "/tmp/tovix-bench-text-XXXXXX";
        return mkdtemp(pattern) && tovix::profile::OpenDevice(pattern);
    }();
    if (!opened)
        std::abort();
}

// A thousand characters of words from the piece of text, blanks between them.
std::u16string Thousand(const std::u16string& words)
{
    std::u16string text;
    while (static_cast<int>(text.size()) < kCharacters)
        text += words;
    text.resize(kCharacters);
    return text;
}

const std::u16string& Sample(int script)
{
    static const std::u16string samples[] = {
        Thousand(u"The quick brown fox jumps over the lazy dog, http://example.com/news/today. "),
        Thousand(u"Новости дня: погода в Москве, курсы валют и спорт. Съешь же ещё этих булок. "),
        Thousand(u"今天的新闻：天气晴朗，适合出行。北京上海广州深圳的交通情况良好。"),
    };
    return samples[script];
}

const char* ScriptName(int script)
{
    static const char* const names[] = {"latin", "cyrillic", "cjk"};
    return names[script];
}

void BM_MeasureText(benchmark::State& state)
{
    OpenScratchDevice();
    MFont* font = MFont::Get(14, 0);
    const std::u16string& text = Sample(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        SIZE size = {};
        font->MeasureText(size, text.c_str(), kCharacters);
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(ScriptName(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_MeasureText)->DenseRange(0, 2);

void BM_FitLines(benchmark::State& state)
{
    OpenScratchDevice();
    MFont* font = MFont::Get(14, 0);
    const std::u16string& text = Sample(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        int lines = 0;
        for (int at = 0; at < kCharacters; ++lines)
        {
            int width = 225;
            at += font->FitText(width, text.c_str() + at, kCharacters - at, true);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(ScriptName(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_FitLines)->DenseRange(0, 2);

void BM_DrawText(benchmark::State& state)
{
    OpenScratchDevice();
    MFont* font = MFont::Get(14, 0);
    const std::u16string& text = Sample(static_cast<int>(state.range(0)));
    MDrawContext surface(RECT{0, 0, 240, 320});
    MBrush white;
    white.SetColor(0xFFFFFF);
    surface.SelectFont(font);
    surface.SetTextColor(0x000000);
    for (auto _ : state)
    {
        surface.FillAll(&white);
        // 25 lines of 40 characters, as a page shows them
        for (int line = 0; line < 25; ++line)
            surface.DrawTextRun(text.c_str() + line * 40, 40, {0, line * 12, 240, line * 12 + 14}, DT_NOCLIP);
    }
    state.SetLabel(ScriptName(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_DrawText)->DenseRange(0, 2);

} // namespace
