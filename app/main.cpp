// tovix [--device DIR] [--headless] [--script FILE] [--shot PNG] [--timings] [COMMAND-LINE]: the phone from
// the options, then the program with the rest of the words as its command line. A script plays pen, key and
// text steps to the program whenever it is at rest (its windows made, no page loading); after the last one
// the screen is written to the shot and the program ends; a line that fails ends it with status 1. With
// --timings the first moment at rest (the first page fully painted) prints "first-paint MS", the
// milliseconds since the entry, and "peak-memory KB".

#include "platform/kernel/CodePage.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/ProcessStatus.h"
#include "platform/mfc/CWinApp.h"
#include "platform/screen/Phone.h"
#include "platform/screen/Script.h"
#include "ui/window/MWinManager.h"
#include "contracts/WindowCommands.h"
#include "platform/window/Window.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{

struct Options
{
    std::string device;
    bool headless = false;
    std::string script;
    std::string shot;
    bool timings = false;
    std::string commandLine;
};

const auto g_entry = std::chrono::steady_clock::now();

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int index = 1; index < argc; ++index)
    {
        const std::string word = argv[index];
        if (word == "--device" && index + 1 < argc)
            options.device = argv[++index];
        else if (word == "--headless")
            options.headless = true;
        else if (word == "--script" && index + 1 < argc)
            options.script = argv[++index];
        else if (word == "--shot" && index + 1 < argc)
            options.shot = argv[++index];
        else if (word == "--timings")
            options.timings = true;
        else if (word.rfind("--", 0) == 0 && options.commandLine.empty())
            return false;
        else
            options.commandLine += (options.commandLine.empty() ? "" : " ") + word;
    }
    return true;
}

std::u16string Wide(const std::string& text)
{
    std::u16string wide(text.size(), u'\0');
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    wide.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return wide;
}

// The browser is at rest: its windows are made and none of them loads a page.
bool BrowserAtRest()
{
    MWinManager& windows = MWinManager::GetInstance();
    return windows.GetCount() > 0 && windows.OnCommand(WindowCommand::kAnyPendingAction, 0, nullptr) != 1;
}

void PrintTimings()
{
    const auto elapsed = std::chrono::steady_clock::now() - g_entry;
    PROCESS_MEMORY_COUNTERS memory = {static_cast<DWORD>(sizeof(memory)), 0, 0};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    std::printf(
        "first-paint %lld\npeak-memory %zu KB\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
        memory.PeakWorkingSetSize / 1024);
    std::fflush(stdout);
}

// At rest, with the timings printed the first time when asked for.
std::function<bool()> ReadyFor(const Options& options)
{
    if (!options.timings)
        return BrowserAtRest;
    return [printed = false]() mutable
    {
        if (!BrowserAtRest())
            return false;
        if (!printed)
            PrintTimings();
        printed = true;
        return true;
    };
}

bool PlayScriptOf(const Options& options)
{
    std::vector<tovix::screen::ScriptStep> steps;
    if (!options.script.empty())
    {
        std::ifstream file(options.script);
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        if (!file || !tovix::screen::ReadScript(text.str(), steps, error))
        {
            std::fprintf(stderr, "tovix: %s: %s\n", options.script.c_str(),
                         file ? error.c_str() : "cannot be read");
            return false;
        }
    }
    return tovix::screen::PlayScript(std::move(steps), options.shot, ReadyFor(options));
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: tovix [--device DIR] [--headless] [--script FILE] [--shot PNG] "
                             "[--timings] [COMMAND-LINE]\n");
        return 2;
    }
    const auto display = options.headless ? tovix::screen::Display::Headless : tovix::screen::Display::Window;
    if (!tovix::screen::StartPhone(options.device, display))
        return 1;
    if ((!options.script.empty() || !options.shot.empty() || options.timings) && !PlayScriptOf(options))
        return 2;
    std::u16string commandLine = Wide(options.commandLine);
    const int status = WinMain(nullptr, nullptr, commandLine.data(), SW_SHOW);
    return tovix::screen::ScriptFailed() ? 1 : status;
}
