#pragma once

#include "contracts/CommandArgument.h"
#include "contracts/IViewHandler.h"
#include "base/thread/MLock.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <atomic>
#include <list>
#include <string>

class MPageRequest;

// The record whose address travels as wParam of MUIBridge::kCommandMessage. The view's handler dispatches
// {command, argument} and then sets `free`.
struct MCommandRecord
{
    UINT command = 0;
    UINT_PTR argument = 0;
    std::atomic<BYTE> free{1};
};

// The way from any thread to the UI thread: how a loading thread or a worker hands the browser a command, a
// command text or a page request, or has the screen repainted. From another thread everything goes as a
// message to the view window; the sending calls wait for the view's answer (the UI thread serves them in
// every wait of its own), the posting ones return at once. On the view's own thread the sending calls hand
// theirs straight to the view's handler (IViewHandler), which the message would have reached there, and
// answer its answer; the posting calls still post.
//
// The view's side: its handler of kCommandMessage dispatches the record and then sets its `free`; its
// handler of kUrlMessage runs the text and then calls UrlHandled with it; its handler of kPostedMessage
// dispatches the page request; its handler of kTimerMessage has the timer table make its waiting arms
// (MAppTimerTable::ArmPostedTimers).
class MUIBridge
{
public:
    static constexpr UINT kCommandMessage = WM_USER + 106; // wParam: an MCommandRecord
    static constexpr UINT kUrlMessage = WM_USER + 107;     // wParam: a NUL-terminated command text or address
    static constexpr UINT kPostedMessage = WM_USER + 108;  // wParam: a page request
    static constexpr UINT kTimerMessage =
        WM_USER + 109; // no arguments: timer arms wait for the view's thread
    static constexpr int kPostRecords = 10;

    // Made on first use; never destroyed, so that a thread may still reach it while the program ends.
    static MUIBridge& GetInstance();
    MUIBridge(const MUIBridge&) = delete;
    MUIBridge& operator=(const MUIBridge&) = delete;

    // The view window, the target of every message, and its handler, which the sending calls made on the
    // view's thread call instead (null: none; those calls then send their messages too). MUIApp::SetView sets
    // them, on the view's thread; null view: none.
    void SetView(HWND view, IViewHandler* handler = nullptr);
    HWND GetView() const { return m_view.load(); }
    // The calling thread is the view's.
    bool IsViewThread() const;

    // Callable from any thread. The sending calls block until the view has handled the message and must not
    // be called by a thread the UI thread waits for.

    // A command with its argument, through a record that belongs to this call; answers the view's answer, or
    // 1 without a view.
    LRESULT SendCommand(UINT command, UINT_PTR argument, LPARAM lParam = 0);
    // Posts a command through one of kPostRecords records, claimed under a lock (two posters never share one)
    // and freed by the view's handler. Answers the post's result, or -1 when every record is in use (nothing
    // is posted). NOTE: a record whose post fails is freed at once, so failures cannot use them all up.
    LRESULT PostCommand(UINT command, UINT_PTR argument);
    // SendCommand and PostCommand with the argument the command carries.
    template <UINT Command> LRESULT Send(CommandArgumentType<Command> value)
    {
        return SendCommand(Command, ArgumentFor<Command>(value));
    }
    template <UINT Command> LRESULT Post(CommandArgumentType<Command> value)
    {
        return PostCommand(Command, ArgumentFor<Command>(value));
    }
    // A command text or address, handled before the call returns; 1 without a view.
    LRESULT OpenUrl(LPCWSTR text, LPARAM lParam = 0);
    // Posts a copy of the text (null: the empty text) that lives until the view reports it handled
    // (UrlHandled) or the post fails. Answers the post's result.
    LRESULT PostUrl(LPCWSTR text, LPARAM lParam = 0);
    // For the view's handler of kUrlMessage, after it ran a text: frees the text when it is a posted copy.
    void UrlHandled(LPCWSTR text);
    // A page request (with its sink) and the sink's window; 1 without a view.
    LRESULT SendPosted(MPageRequest* request, LPARAM lParam);
    // Posts kTimerMessage; false without a view or when the post fails.
    bool PostTimerMessage();
    // With now, paints the view before returning; otherwise invalidates it without erasing.
    void Redraw(bool now);

private:
    MUIBridge() = default;
    // The view's handler when the calling thread is the view window's (a destroyed one has none); else null,
    // and the call goes as a message.
    IViewHandler* HandlerHere(HWND view) const;

    std::atomic<HWND> m_view{nullptr};
    std::atomic<IViewHandler*> m_handler{nullptr};
    zentlib::MLock m_postLock;
    std::array<MCommandRecord, kPostRecords> m_postRecords;
    std::list<std::u16string> m_postedTexts;
};
