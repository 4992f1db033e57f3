#pragma once

// A window class for the tests: every window of it writes the messages it gets into one journal ("name
// WM_X"), answers what its optional handler answers, and hands everything else to DefWindowProcW.

#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class Recorder
{
public:
    // Answers a message itself by setting `answer`; false leaves it to DefWindowProcW.
    using Handler =
        std::function<bool(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)>;

    Recorder();
    ~Recorder();

    // A window named `name` in the journal; a child when `parent` is given with WS_CHILD in `style`.
    HWND Make(const std::string& name, DWORD style = WS_VISIBLE, HWND parent = nullptr,
              RECT rect = {0, 0, 240, 320}, Handler handler = nullptr);
    void SetHandler(HWND window, Handler handler);

    // The journal of the messages named in `watched` (all the names below when empty), and clears it.
    std::vector<std::string> Take(const std::vector<UINT>& watched = {});

    static std::string MessageName(UINT message);

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    struct Entry
    {
        HWND window;
        UINT message;
    };

    std::mutex m_lock;
    std::map<HWND, std::string> m_names;
    std::map<HWND, Handler> m_handlers;
    std::vector<Entry> m_journal;
    // The next window made: bound to its name and handler at its first message.
    std::string m_pendingName;
    Handler m_pendingHandler;
};

// Takes and dispatches every message the calling thread has now.
void RunPending();

} // namespace tovix::test
