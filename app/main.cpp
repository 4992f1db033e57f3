// tovix [--device DIR] [--headless] [COMMAND-LINE]: the phone from the options, then the program with the
// rest of the words as its command line.

#include "platform/kernel/CodePage.h"
#include "platform/mfc/CWinApp.h"
#include "platform/screen/Phone.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <string>

namespace
{

struct Options
{
    std::string device;
    bool headless = false;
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

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: tovix [--device DIR] [--headless] [COMMAND-LINE]\n");
        return 2;
    }
    const auto display = options.headless ? tovix::screen::Display::Headless : tovix::screen::Display::Window;
    if (!tovix::screen::StartPhone(options.device, display))
        return 1;
    std::u16string commandLine = Wide(options.commandLine);
    return WinMain(nullptr, nullptr, commandLine.data(), SW_SHOW);
}
