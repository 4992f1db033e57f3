// tovix [--device DIR] [--headless] [--script FILE] [--shot PNG] [COMMAND-LINE]: the phone from the options,
// then the program with the rest of the words as its command line. A script plays pen, key and text steps to
// the program whenever it is at rest (its windows made, no page loading); after the last one the screen is
// written to the shot and the program ends; a line that fails ends it with status 1.

#include "platform/kernel/CodePage.h"
#include "platform/mfc/CWinApp.h"
#include "platform/screen/Phone.h"
#include "platform/screen/Script.h"
#include "ui/MWinManager.h"
#include "ui/interfaces/WindowCommands.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <fstream>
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
    std::string commandLine;
};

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
    return tovix::screen::PlayScript(std::move(steps), options.shot, BrowserAtRest);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(
            stderr, "usage: tovix [--device DIR] [--headless] [--script FILE] [--shot PNG] [COMMAND-LINE]\n");
        return 2;
    }
    const auto display = options.headless ? tovix::screen::Display::Headless : tovix::screen::Display::Window;
    if (!tovix::screen::StartPhone(options.device, display))
        return 1;
    if ((!options.script.empty() || !options.shot.empty()) && !PlayScriptOf(options))
        return 2;
    std::u16string commandLine = Wide(options.commandLine);
    const int status = WinMain(nullptr, nullptr, commandLine.data(), SW_SHOW);
    return tovix::screen::ScriptFailed() ? 1 : status;
}
