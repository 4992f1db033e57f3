// One keystroke in the overlay edit box holding 1 KB and 100 KB of wrapped text, over a view of 240 x 320 and
// 480 x 640: the character goes in (the text laid out again and its change reported), then the box paints.
// A keystroke must stay well inside a 16 ms frame.
#include "ui/edit/CCEdit.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

// A device folder of the benchmark's own and a class for the view the box lies over.
void Prepare()
{
    static const bool ready = []
    {
        char pattern[] = "/tmp/tovix-bench-edit-XXXXXX";
        if (!mkdtemp(pattern) || !tovix::profile::OpenDevice(pattern))
            return false;
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"TovixBenchView";
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!ready)
        std::abort();
}

// Sentences of words with a line break now and then, `bytes` UTF-16 units long.
std::u16string Prose(size_t bytes)
{
    static const std::u16string sentence =
        u"Погода на завтра: ясно, ветер слабый. The quick brown fox jumps. ";
    std::u16string text;
    for (int index = 0; text.size() < bytes; ++index)
        text += index % 8 == 7 ? std::u16string(u"\r\n") : sentence;
    text.resize(bytes);
    return text;
}

void BM_Keystroke(benchmark::State& state)
{
    Prepare();
    const int width = static_cast<int>(state.range(0));
    const int height = 4 * width / 3;
    const auto bytes = static_cast<size_t>(state.range(1));
    const HWND view = CreateWindowExW(0, u"TovixBenchView", u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                      nullptr, nullptr, nullptr, nullptr);
    {
        CCEdit box;
        const std::u16string text = Prose(bytes);
        if (!box.Open(RECT{4, 40, width - 4, height / 2}, nullptr, text.c_str(), view, false, -1))
            std::abort();
        box.SetSel(static_cast<int>(bytes / 2), static_cast<int>(bytes / 2));
        box.UpdateWindow();
        bool typing = true;
        for (auto _ : state)
        {
            // A letter, then its backspace: the text keeps its size.
            SendMessageW(box, WM_CHAR, typing ? u'ж' : u'\b', 1);
            box.UpdateWindow();
            typing = !typing;
        }
    }
    DestroyWindow(view);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(bytes / 1024) +
                   " KB");
}
BENCHMARK(BM_Keystroke)
    ->Args({240, 1024})
    ->Args({240, 100 * 1024})
    ->Args({480, 1024})
    ->Args({480, 100 * 1024})
    ->Unit(benchmark::kMicrosecond);

} // namespace
