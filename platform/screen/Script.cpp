#include "platform/screen/Script.h"

#include "platform/kernel/CodePage.h"
#include "platform/kernel/Kernel.h"
#include "platform/screen/Screen.h"
#include "platform/screen/detail/IdleHook.h"
#include "platform/window/Messages.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/detail/ScreenSeam.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

namespace tovix::screen
{
namespace
{

constexpr int kDragSteps = 8;
constexpr DWORD kHoldMilliseconds = 1200;
constexpr ULONGLONG kLineLimit = 20000;
constexpr ULONGLONG kRetryMilliseconds = 100; // a line the program is not ready for is tried again

struct Player
{
    std::vector<ScriptStep> steps;
    std::size_t next = 0;
    std::string finalShot;
    std::function<bool()> ready;
    ULONGLONG waitUntil = 0;
    ULONGLONG lineSince = 0; // when the current line became next
    bool playing = false;
    bool failed = false;
    bool inHook = false;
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
    std::string upper = name;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const auto found = names.find(upper);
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

ScriptStep Continuing(ScriptStep step)
{
    step.continues = true;
    return step;
}

// The point a step of the way from one end to the other; any two ints may be the ends.
int Between(int from, int to, int step)
{
    return static_cast<int>(from + (static_cast<long long>(to) - from) * step / kDragSteps);
}

void AddDrag(int x1, int y1, int x2, int y2, std::vector<ScriptStep>& steps)
{
    steps.push_back(Pen(ScriptStep::Kind::PenDown, x1, y1));
    for (int index = 1; index <= kDragSteps; index++)
        steps.push_back(
            Continuing(Pen(ScriptStep::Kind::PenMove, Between(x1, x2, index), Between(y1, y2, index))));
    steps.push_back(Continuing(Pen(ScriptStep::Kind::PenUp, x2, y2)));
}

ScriptStep Key(ScriptStep::Kind kind, UINT key)
{
    ScriptStep step;
    step.kind = kind;
    step.key = key;
    return step;
}

// The text between the quotes that open and close `rest`; false when it is not quoted.
bool Quoted(const std::string& rest, std::string& text)
{
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return false;
    text = rest.substr(1, rest.size() - 2);
    return true;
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
        steps.push_back(Continuing(Pen(ScriptStep::Kind::PenUp, x, y)));
    }
    else if (verb == "hold" && words >> x >> y && (words >> milliseconds || words.eof()) && milliseconds >= 0)
    {
        steps.push_back(Pen(ScriptStep::Kind::PenDown, x, y));
        steps.push_back(
            Continuing(Wait(milliseconds ? static_cast<DWORD>(milliseconds) : kHoldMilliseconds)));
        steps.push_back(Continuing(Pen(ScriptStep::Kind::PenUp, x, y)));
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

// The steps of a verb followed by a quoted text; false when the words do not fit.
bool ReadQuoted(const std::string& verb, const std::string& rest, std::vector<ScriptStep>& steps)
{
    static const std::map<std::string, ScriptStep::Kind> kinds = {
        {"tap", ScriptStep::Kind::TapText},
        {"wait", ScriptStep::Kind::WaitText},
        {"type", ScriptStep::Kind::Text},
    };
    const auto kind = kinds.find(verb);
    std::string text;
    if (kind == kinds.end() || !Quoted(rest, text) || text.empty())
        return false;
    ScriptStep step;
    step.kind = kind->second;
    step.text = Utf16(text);
    steps.push_back(std::move(step));
    return true;
}

// A key pressed, or held for the milliseconds that follow its name.
bool ReadKey(std::istringstream& words, std::vector<ScriptStep>& steps)
{
    std::string name, extra;
    UINT key = 0;
    long milliseconds = -1;
    if (!(words >> name) || !KeyByName(name, key) || !(words >> milliseconds || words.eof()) ||
        words >> extra)
        return false;
    if (milliseconds < 0)
    {
        steps.push_back(Key(ScriptStep::Kind::Key, key));
        return true;
    }
    steps.push_back(Key(ScriptStep::Kind::KeyDown, key));
    steps.push_back(Continuing(Wait(static_cast<DWORD>(milliseconds))));
    steps.push_back(Continuing(Key(ScriptStep::Kind::KeyUp, key)));
    return true;
}

// One line's steps; false when the line is not a step.
bool ReadLine(const std::string& line, std::vector<ScriptStep>& steps)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    const std::string rest = RestOf(line, verb);
    if (!rest.empty() && rest.front() == '"')
        return ReadQuoted(verb, rest, steps);
    if (verb == "text" || verb == "shot")
    {
        ScriptStep step;
        step.kind = verb == "text" ? ScriptStep::Kind::Text : ScriptStep::Kind::Shot;
        step.text = Utf16(rest);
        step.path = rest;
        if (step.path.empty())
            return false;
        steps.push_back(std::move(step));
        return true;
    }
    if (verb == "idle")
    {
        ScriptStep step;
        step.kind = ScriptStep::Kind::Idle;
        steps.push_back(step);
        return rest.empty();
    }
    if (verb == "key")
        return ReadKey(words, steps);
    return ReadPenOrWait(verb, words, steps);
}

// Plays the step; false while it cannot be played yet (its text is not shown).
bool Run(Player& player, const ScriptStep& step)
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
    case ScriptStep::Kind::KeyDown:
        KeyDown(step.key);
        break;
    case ScriptStep::Kind::KeyUp:
        KeyUp(step.key);
        break;
    case ScriptStep::Kind::Text:
        TypeText(step.text);
        break;
    case ScriptStep::Kind::Wait:
        player.waitUntil = static_cast<ULONGLONG>(GetTickCount()) + step.milliseconds;
        break;
    case ScriptStep::Kind::Shot:
        Snapshot(step.path);
        break;
    case ScriptStep::Kind::Idle:
        break;
    case ScriptStep::Kind::TapText:
    case ScriptStep::Kind::WaitText:
    {
        POINT middle{};
        if (!window::FindShownText(step.text, middle))
            return false;
        if (step.kind != ScriptStep::Kind::TapText)
            return true;
        // The pen goes up at the next idle moment, as after any pen down.
        PenDown(middle.x, middle.y);
        ScriptStep up = Continuing(Pen(ScriptStep::Kind::PenUp, middle.x, middle.y));
        up.line = step.line;
        player.steps.insert(player.steps.begin() + static_cast<std::ptrdiff_t>(player.next) + 1,
                            std::move(up));
        return true;
    }
    }
    return true;
}

// The thread comes back to the script at `due` though nothing else happens, in any loop it waits in.
void WakeAt(ULONGLONG due)
{
    const ULONGLONG now = static_cast<ULONGLONG>(GetTickCount());
    window::WakePumpIn(static_cast<DWORD>(due > now ? due - now : 1));
}

// The program ends as its own exit does, from whatever loop it is in: open questions answer as cancelled.
void Finish(Player& player)
{
    player.playing = false;
    if (!player.finalShot.empty())
        Snapshot(player.finalShot);
    window::QuitProgram(GetCurrentThreadId(), 0);
}

// The line is given up: every modal loop passes WM_QUIT on, so the program ends from any of them.
void Fail(Player& player, const ScriptStep& step)
{
    std::fprintf(stderr, "tovix: script line %d: %s within %d s\n", step.line,
                 step.kind == ScriptStep::Kind::TapText || step.kind == ScriptStep::Kind::WaitText
                     ? "the text is not shown"
                     : "the program is not ready",
                 static_cast<int>(kLineLimit / 1000));
    player.playing = false;
    player.failed = true;
    window::QuitProgram(GetCurrentThreadId(), 1);
}

// The step after the last line: nothing, once the program is ready.
ScriptStep EndOf(const std::vector<ScriptStep>& steps)
{
    ScriptStep end;
    end.kind = ScriptStep::Kind::Idle;
    end.line = steps.empty() ? 1 : steps.back().line + 1;
    return end;
}

// Plays the next step when it can go now.
void PlayOne(Player& player)
{
    const ULONGLONG now = static_cast<ULONGLONG>(GetTickCount());
    if (now < player.waitUntil)
    {
        WakeAt(player.waitUntil);
        return;
    }
    // The end waits for rest as a line does, so that the shot shows what the last line started (a page it
    // opened) and a run of no lines ends at the first moment at rest.
    const bool atEnd = player.next == player.steps.size();
    const ScriptStep step = atEnd ? EndOf(player.steps) : player.steps[player.next];
    if (player.lineSince == 0)
        player.lineSince = now;
    // A question or choice waits for the user, on this thread or a loading one: the program is as ready as it
    // will be (a load may wait for the answer).
    const bool ready = step.continues || !player.ready || window::QuestionWaits() || player.ready();
    if (ready && atEnd)
        return Finish(player);
    if (ready && Run(player, step))
    {
        player.next++;
        player.lineSince = 0;
        // a step that changed nothing (a shot, a text seen, a wait begun) must not leave the thread asleep
        WakeAt(std::max(player.waitUntil, now + 1));
        return;
    }
    if (now - player.lineSince >= kLineLimit)
        return Fail(player, step);
    WakeAt(std::min(player.lineSince + kLineLimit, now + kRetryMilliseconds));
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
        const std::size_t before = steps.size();
        if (!ReadLine(line.substr(first), steps))
        {
            error = "line " + std::to_string(number) + ": not a step: " + line;
            return false;
        }
        for (std::size_t index = before; index < steps.size(); index++)
            steps[index].line = number;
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
    player.lineSince = 0;
    player.playing = true;
    player.failed = false;
    window::RememberShownTexts(true);
    InstallIdleHook();
    return true;
}

bool IsScriptPlaying()
{
    return ThePlayer().playing;
}

bool ScriptFailed()
{
    return ThePlayer().failed;
}

namespace detail
{

void PlayNextStep()
{
    Player& player = ThePlayer();
    // A step that runs a modal loop of its own comes back here from inside it; that loop's moments are not
    // this step's to play.
    if (!player.playing || player.inHook)
        return;
    player.inHook = true;
    PlayOne(player);
    player.inHook = false;
}

} // namespace detail
} // namespace tovix::screen
