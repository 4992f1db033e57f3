#include "platform/screen/Script.h"

#include "platform/kernel/CodePage.h"
#include "platform/kernel/Kernel.h"
#include "platform/screen/Screen.h"
#include "platform/screen/detail/IdleHook.h"
#include "platform/window/Messages.h"
#include "platform/window/detail/ScreenSeam.h"

#include <cctype>
#include <map>
#include <memory>
#include <sstream>

namespace tovix::screen
{
namespace
{

constexpr int kDragSteps = 8;

struct Player
{
    std::vector<ScriptStep> steps;
    std::size_t next = 0;
    std::string finalShot;
    std::function<bool()> ready;
    ULONGLONG waitUntil = 0;
    bool playing = false;
};

Player& ThePlayer()
{
    static Player* player = new Player; // never destroyed: the UI thread may idle while the process ends
    return *player;
}

bool KeyByName(const std::string& name, UINT& key)
{
    static const std::map<std::string, UINT> names = {
        {"F1", VK_F1},         {"F2", VK_F2},       {"UP", VK_UP},         {"DOWN", VK_DOWN},
        {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"RETURN", VK_RETURN}, {"BACK", VK_BACK},
        {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},
    };
    const auto found = names.find(name);
    if (found != names.end())
    {
        key = found->second;
        return true;
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    {
        key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    return false;
}

std::u16string Utf16(const std::string& text)
{
    std::u16string wide(text.size(), u'\0');
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    wide.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return wide;
}

ScriptStep Pen(ScriptStep::Kind kind, int x, int y)
{
    ScriptStep step;
    step.kind = kind;
    step.x = x;
    step.y = y;
    return step;
}

ScriptStep Wait(DWORD milliseconds)
{
    ScriptStep step;
    step.kind = ScriptStep::Kind::Wait;
    step.milliseconds = milliseconds;
    return step;
}

void AddDrag(int x1, int y1, int x2, int y2, std::vector<ScriptStep>& steps)
{
    steps.push_back(Pen(ScriptStep::Kind::PenDown, x1, y1));
    for (int index = 1; index <= kDragSteps; index++)
        steps.push_back(Pen(ScriptStep::Kind::PenMove, x1 + (x2 - x1) * index / kDragSteps,
                            y1 + (y2 - y1) * index / kDragSteps));
    steps.push_back(Pen(ScriptStep::Kind::PenUp, x2, y2));
}

ScriptStep Key(UINT key)
{
    ScriptStep step;
    step.kind = ScriptStep::Kind::Key;
    step.key = key;
    return step;
}

// What follows the verb and one space, as it stands.
std::string RestOf(const std::string& line, const std::string& verb)
{
    const std::size_t at = line.find(verb) + verb.size();
    return at < line.size() ? line.substr(at + 1) : std::string();
}

// The steps of the pen and time verbs; false when the words do not fit.
bool ReadPenOrWait(const std::string& verb, std::istringstream& words, std::vector<ScriptStep>& steps)
{
    int x = 0, y = 0, x2 = 0, y2 = 0;
    long milliseconds = 0;
    if (verb == "tap" && words >> x >> y)
    {
        steps.push_back(Pen(ScriptStep::Kind::PenDown, x, y));
        steps.push_back(Pen(ScriptStep::Kind::PenUp, x, y));
    }
    else if (verb == "hold" && words >> x >> y >> milliseconds && milliseconds >= 0)
    {
        steps.push_back(Pen(ScriptStep::Kind::PenDown, x, y));
        steps.push_back(Wait(static_cast<DWORD>(milliseconds)));
        steps.push_back(Pen(ScriptStep::Kind::PenUp, x, y));
    }
    else if (verb == "drag" && words >> x >> y >> x2 >> y2)
        AddDrag(x, y, x2, y2, steps);
    else if (verb == "wait" && words >> milliseconds && milliseconds >= 0)
        steps.push_back(Wait(static_cast<DWORD>(milliseconds)));
    else
        return false;
    std::string extra;
    return !(words >> extra);
}

// One line's steps; false when the line is not a step.
bool ReadLine(const std::string& line, std::vector<ScriptStep>& steps)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "text" || verb == "shot")
    {
        ScriptStep step;
        step.kind = verb == "text" ? ScriptStep::Kind::Text : ScriptStep::Kind::Shot;
        step.text = Utf16(RestOf(line, verb));
        step.path = RestOf(line, verb);
        if (step.path.empty())
            return false;
        steps.push_back(std::move(step));
        return true;
    }
    if (verb == "key")
    {
        std::string name, extra;
        UINT key = 0;
        if (!(words >> name) || !KeyByName(name, key) || words >> extra)
            return false;
        steps.push_back(Key(key));
        return true;
    }
    return ReadPenOrWait(verb, words, steps);
}

void Run(const ScriptStep& step)
{
    switch (step.kind)
    {
    case ScriptStep::Kind::PenDown:
        PenDown(step.x, step.y);
        break;
    case ScriptStep::Kind::PenMove:
        PenMove(step.x, step.y);
        break;
    case ScriptStep::Kind::PenUp:
        PenUp(step.x, step.y);
        break;
    case ScriptStep::Kind::Key:
        PressKey(step.key);
        break;
    case ScriptStep::Kind::Text:
        TypeText(step.text);
        break;
    case ScriptStep::Kind::Wait:
        ThePlayer().waitUntil = static_cast<ULONGLONG>(GetTickCount()) + step.milliseconds;
        break;
    case ScriptStep::Kind::Shot:
        Snapshot(step.path);
        break;
    }
}

void WakeUp(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
}

// True while a wait step's time has not passed; a one-shot timer wakes the thread when it has.
bool Waiting(Player& player)
{
    const ULONGLONG now = static_cast<ULONGLONG>(GetTickCount());
    if (now >= player.waitUntil)
        return false;
    SetTimer(nullptr, 0, static_cast<UINT>(player.waitUntil - now), WakeUp);
    return true;
}

void Finish(Player& player)
{
    player.playing = false;
    if (!player.finalShot.empty())
        Snapshot(player.finalShot);
    window::CloseFrame();
}

} // namespace

bool ReadScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); number++)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (!ReadLine(line.substr(first), steps))
        {
            error = "line " + std::to_string(number) + ": not a step: " + line;
            return false;
        }
    }
    return true;
}

bool PlayScript(std::vector<ScriptStep> steps, std::string finalShot, std::function<bool()> ready)
{
    Player& player = ThePlayer();
    if (player.playing)
        return false;
    player.steps = std::move(steps);
    player.next = 0;
    player.finalShot = std::move(finalShot);
    player.ready = std::move(ready);
    player.waitUntil = 0;
    player.playing = true;
    InstallIdleHook();
    return true;
}

bool IsScriptPlaying()
{
    return ThePlayer().playing;
}

namespace detail
{

void PlayNextStep()
{
    Player& player = ThePlayer();
    if (!player.playing || Waiting(player) || (player.ready && !player.ready()))
        return;
    if (player.next == player.steps.size())
        return Finish(player);
    Run(player.steps[player.next++]);
}

} // namespace detail
} // namespace tovix::screen
