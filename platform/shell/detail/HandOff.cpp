/*
 * Routes work that leaves the program by one process-wide mode: kept in memory, written as a line
 * of handoff.log or, for a file to open, given to a spawned xdg-open. Both hand-off functions read
 * the mode at each call, so a change applies from the next hand-off on. The mode is atomic and the
 * record has its own lock, so threads may share them. The command-line splitter stands apart and
 * touches none of that state.
 */
#include "platform/shell/detail/HandOff.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/profile/detail/DeviceFile.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tovix::shell
{

namespace
{

HandOffMode InitialMode()
{
    // Only the exact text "log" selects Log; unset, empty or "LOG" gives Live, and Record can be
    // chosen only through SetHandOffMode.
    const char* setting = std::getenv("TOVIX_HANDOFFS");
    return setting && std::string(setting) == "log" ? HandOffMode::Log : HandOffMode::Live;
}

std::atomic<HandOffMode>& Mode()
{
    // The environment is read once, at the first use of the mode; changing the variable later has
    // no effect.
    static std::atomic<HandOffMode> mode(InitialMode());
    return mode;
}

struct Recorder
{
    std::mutex lock;
    std::vector<HandOff> handOffs;
};

Recorder& Record()
{
    static Recorder* recorder = new Recorder; // used until the process ends
    return *recorder;
}

// Escaping keeps a hand-off on one line: a"b becomes "a\"b". Working byte by byte is sound because
// every byte of a multi-byte UTF-8 character is 0x80 or above and so matches none of the cases.
std::string Quoted(const std::u16string& text)
{
    std::string quoted = "\"";
    for (const char ch : tovix::fs::ToUtf8(text))
    {
        switch (ch)
        {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            quoted += ch;
        }
    }
    return quoted + "\"";
}

bool WriteLogLine(const HandOff& handOff)
{
    const std::string folder = tovix::profile::DeviceFolder();
    if (folder.empty())
        return false;
    std::string line = Quoted(handOff.program);
    for (const std::u16string& argument : handOff.arguments)
        line += " " + Quoted(argument);
    line += '\n';
    // One write of the whole line to a file opened for appending keeps lines of other writers apart; a
    // handoff.log that is no regular file is refused at once.
    const tovix::profile::Descriptor log =
        tovix::profile::OpenRegularFile(AT_FDCWD, folder + "/handoff.log", O_WRONLY | O_APPEND | O_CREAT);
    return log.IsOpen() && tovix::profile::WriteFully(log.Get(), line.data(), line.size()).error == 0;
}

void Remember(const HandOff& handOff)
{
    Recorder& recorder = Record();
    std::lock_guard<std::mutex> guard(recorder.lock);
    recorder.handOffs.push_back(handOff);
}

// True means only that the opener was started; its exit status is read to reap it and then
// dropped.
bool SpawnOpener(const std::string& hostPath)
{
    // argv takes writable char pointers, so both strings are local copies that must live until the
    // spawn call returns.
    std::string program = "xdg-open";
    std::string argument = hostPath;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener and the program it starts get no descriptor of ours beyond the standard three.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    pid_t child = 0;
    // Without the close action nothing is spawned, since the child would then inherit our
    // descriptors.
    const bool started = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                         posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    // The opener ends by itself; reap it so that it leaves no zombie.
    std::thread(
        [child]
        {
            int status = 0;
            waitpid(child, &status, 0);
        })
        .detach();
    return true;
}

} // namespace

void SetHandOffMode(HandOffMode mode)
{
    Mode() = mode;
}

HandOffMode GetHandOffMode()
{
    return Mode();
}

std::vector<HandOff> TakeRecordedHandOffs()
{
    Recorder& recorder = Record();
    std::lock_guard<std::mutex> guard(recorder.lock);
    std::vector<HandOff> taken;
    // Swapping under the lock empties the record in the same step, so each hand-off is returned by
    // one call only.
    taken.swap(recorder.handOffs);
    return taken;
}

std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine)
{
    std::vector<std::u16string> arguments;
    std::u16string current;
    // Kept apart from current being empty, so that "" still yields an empty argument while a run
    // of blanks yields none.
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    while (i < commandLine.size())
    {
        const char16_t ch = commandLine[i];
        if ((ch == u' ' || ch == u'\t') && !quoted)
        {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            i++;
            continue;
        }
        inArgument = true;
        if (ch == u'\\')
        {
            // The whole run is counted first, because its meaning depends on what follows it.
            // Three backslashes and a quote give one backslash (3 / 2) and a literal quote; two
            // give one backslash and leave the quote for the next pass, which toggles quoting.
            size_t backslashes = 0;
            while (i < commandLine.size() && commandLine[i] == u'\\')
            {
                backslashes++;
                i++;
            }
            if (i < commandLine.size() && commandLine[i] == u'"')
            {
                current.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1)
                {
                    current += u'"';
                    i++;
                }
            }
            else
            {
                current.append(backslashes, u'\\');
            }
            continue;
        }
        if (ch == u'"')
        {
            // Quoting stays on after the pair, so "a""b" gives the single argument a"b.
            if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == u'"')
            {
                current += u'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            i++;
            continue;
        }
        current += ch;
        i++;
    }
    // The last argument has no blank after it to end it; an unclosed quote simply runs to the end
    // of the line.
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

bool HandOffToPhoneProgram(const HandOff& handOff)
{
    if (Mode() == HandOffMode::Record)
    {
        Remember(handOff);
        return true;
    }
    return WriteLogLine(handOff);
}

bool HandOffToOpener(const std::string& hostPath)
{
    std::u16string widePath;
    tovix::fs::ToUtf16(hostPath, widePath);
    // The converted path serves the record and the log; the opener gets the host path's own bytes.
    const HandOff handOff{u"xdg-open", {widePath}};
    switch (Mode().load())
    {
    case HandOffMode::Record:
        Remember(handOff);
        return true;
    case HandOffMode::Log:
        return WriteLogLine(handOff);
    case HandOffMode::Live:
        break;
    }
    return SpawnOpener(hostPath);
}

} // namespace tovix::shell
