// The headless program's script reader over any text: it reads every line or names the first it cannot; of a
// script it reads, each step carries the number of a line of the text, and a step of a text has a text.
#include "platform/screen/Script.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tovix::screen::ScriptStep> steps;
    std::string error;
    const bool read = tovix::screen::ReadScript(text, steps, error);
    if (read != error.empty() || (!read && error.rfind("line ", 0) != 0))
        __builtin_trap();
    if (!read)
        return 0; // the steps so far are not played
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const tovix::screen::ScriptStep& step : steps)
    {
        if (step.line < 1 || step.line > lines)
            __builtin_trap();
        using Kind = tovix::screen::ScriptStep::Kind;
        const bool quoted =
            step.kind == Kind::TapText || step.kind == Kind::WaitText || step.kind == Kind::Text;
        if (quoted && step.text.empty())
            __builtin_trap();
    }
    return 0;
}
