/*
 * Implements the window class the tests share and the pump that drives it. Make stores a name and
 * a handler as pending, and creating the window sends WM_NCCREATE, at which Procedure binds both
 * to the new handle. From then on Procedure journals a message first, runs the handler next, and
 * falls back to DefWindowProcW. Take turns the journal into text and empties it. The maps, the
 * journal and the pending slot are guarded by m_lock, since windows of several threads may write
 * to one recorder.
 */
#include "tests/platform/window/Recorder.h"

#include "platform/kernel/Kernel.h"

#include <algorithm>

namespace tovix::test
{
namespace
{

// The window procedure is a static function and finds its recorder here. One Recorder should live
// at a time, because a second would receive the messages of the first one's windows.
Recorder* g_recorder = nullptr;
constexpr const char16_t* kClassName = u"TestRecorder";

} // namespace

Recorder::Recorder()
{
    g_recorder = this;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass); // made once per test program; later registrations are refused and harmless
}

Recorder::~Recorder()
{
    // The handles are copied out first, because DestroyWindow sends messages to Procedure, which
    // takes m_lock; destroying under the lock would deadlock.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [window, name] : m_names)
            windows.push_back(window);
    }
    for (HWND window : windows)
    {
        // A window can be destroyed only by the thread that made it, so windows of other threads
        // are left to those threads.
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            DestroyWindow(window);
    }
    RunPending();
    // Cleared last, so that messages sent during the destruction above still reach the handlers.
    // Afterwards Procedure passes everything to DefWindowProcW.
    g_recorder = nullptr;
}

HWND Recorder::Make(const std::string& name, DWORD style, HWND parent, RECT rect, Handler handler)
{
    {
        // The lock ends before CreateWindowExW, which calls Procedure on this thread. There is a
        // single pending slot, so two threads must not be inside Make at the same time.
        std::lock_guard<std::mutex> guard(m_lock);
        m_pendingName = name;
        m_pendingHandler = std::move(handler);
    }
    // The window is created hidden and shown afterwards, so showing it happens when its name and
    // handler are already bound.
    HWND window =
        CreateWindowExW(0, kClassName, u"", style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    if (window && (style & WS_VISIBLE))
        ShowWindow(window, SW_SHOW);
    return window;
}

void Recorder::SetHandler(HWND window, Handler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handlers[window] = std::move(handler);
}

std::vector<std::string> Recorder::Take(const std::vector<UINT>& watched)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> lines;
    for (const Entry& entry : m_journal)
    {
        const std::string name = MessageName(entry.message);
        // Names of unlisted messages begin with '0', so an empty filter drops them. Naming a
        // message in `watched` brings it in even when it has no listed name.
        const bool wanted = watched.empty()
                                ? name[0] != '0'
                                : std::find(watched.begin(), watched.end(), entry.message) != watched.end();
        if (wanted)
            lines.push_back(m_names[entry.window] + " " + name);
    }
    // The whole journal goes, including entries the filter passed over, so a later Take cannot ask
    // for them again.
    m_journal.clear();
    return lines;
}

std::string Recorder::MessageName(UINT message)
{
    static const std::map<UINT, std::string> names = {
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_CREATE, "WM_CREATE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_PAINT, "WM_PAINT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_USER, "WM_USER"},
        {WM_USER + 1, "WM_USER+1"},
        {WM_USER + 2, "WM_USER+2"},
        {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
    };
    const auto found = names.find(message);
    return found == names.end() ? "0x" + std::to_string(message) : found->second;
}

LRESULT Recorder::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A copy of the handler is taken under the lock and called after it is released. Handlers send
    // messages themselves, as BeginPaint does with WM_ERASEBKGND, and that enters this procedure
    // again on the same thread.
    Handler handler;
    if (Recorder* recorder = g_recorder)
    {
        std::lock_guard<std::mutex> guard(recorder->m_lock);
        if (message == WM_NCCREATE)
        {
            recorder->m_names[window] = std::move(recorder->m_pendingName);
            if (recorder->m_pendingHandler)
                recorder->m_handlers[window] = std::move(recorder->m_pendingHandler);
            recorder->m_pendingName.clear();
            recorder->m_pendingHandler = nullptr;
        }
        // Journaled before the handler runs, so an outer message stands before those sent while it
        // is being handled.
        recorder->m_journal.push_back(Entry{window, message});
        const auto found = recorder->m_handlers.find(window);
        if (found != recorder->m_handlers.end())
            handler = found->second;
    }
    LRESULT answer = 0;
    if (handler && handler(window, message, wParam, lParam, answer))
        return answer;
    return DefWindowProcW(window, message, wParam, lParam);
}

void RunPending()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        // PM_REMOVE has already taken WM_QUIT off the queue, so an outer loop will not see it
        // again.
        if (message.message == WM_QUIT)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace tovix::test
