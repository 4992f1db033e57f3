/*
 * Carries commands, texts, page requests and repaints to the view window, whichever thread asks.
 * Each sending call takes one snapshot of the view handle, then either calls the handler directly
 * through HandlerHere or blocks in SendMessageW. The posting calls keep their payload in the
 * bridge, in m_postRecords or m_postedTexts, because the caller may have moved on by the time the
 * message is handled.
 */
#include "render/gfx/MUIBridge.h"

#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

#include <algorithm>

namespace
{

// A destroyed window belongs to no thread.
bool IsThreadOf(HWND window)
{
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

} // namespace

MUIBridge& MUIBridge::GetInstance()
{
    static MUIBridge* const bridge = new MUIBridge;
    return *bridge;
}

void MUIBridge::SetView(HWND view, IViewHandler* handler)
{
    // The handler goes in before the view, since the senders read them in the opposite order: a
    // thread that sees the new view also finds its handler.
    m_handler = handler;
    m_view = view;
}

bool MUIBridge::IsViewThread() const
{
    HWND view = m_view;
    return view && IsThreadOf(view);
}

IViewHandler* MUIBridge::HandlerHere(HWND view) const
{
    IViewHandler* handler = m_handler;
    return handler && IsThreadOf(view) ? handler : nullptr;
}

LRESULT MUIBridge::SendCommand(UINT command, UINT_PTR argument, LPARAM lParam)
{
    HWND view = m_view;
    if (!view)
        return 1;
    if (IViewHandler* handler = HandlerHere(view))
        return handler->OnViewCommand(command, argument, lParam);
    // The record can live on this stack because SendMessageW returns after the view has handled
    // it.
    MCommandRecord record;
    record.command = command;
    record.argument = argument;
    record.free = 0;
    return SendMessageW(view, kCommandMessage, reinterpret_cast<WPARAM>(&record), lParam);
}

LRESULT MUIBridge::PostCommand(UINT command, UINT_PTR argument)
{
    MCommandRecord* record = nullptr;
    {
        MLockGuard guard(&m_postLock);
        for (MCommandRecord& candidate : m_postRecords)
        {
            if (candidate.free)
            {
                record = &candidate;
                record->free = 0;
                break;
            }
        }
    }
    if (!record)
        return -1;
    // The claimed record is filled outside the lock: with free at 0 no other poster takes it, and
    // the view learns of it through the post below.
    record->command = command;
    record->argument = argument;
    HWND view = m_view;
    const BOOL posted = view && PostMessageW(view, kCommandMessage, reinterpret_cast<WPARAM>(record), 0);
    if (!posted)
        record->free = 1;
    return posted;
}

LRESULT MUIBridge::OpenUrl(LPCWSTR text, LPARAM lParam)
{
    HWND view = m_view;
    if (!view)
        return 1;
    if (IViewHandler* handler = HandlerHere(view))
        return handler->OnViewUrl(text, lParam);
    return SendMessageW(view, kUrlMessage, reinterpret_cast<WPARAM>(text), lParam);
}

LRESULT MUIBridge::PostUrl(LPCWSTR text, LPARAM lParam)
{
    LPCWSTR copy;
    {
        MLockGuard guard(&m_postLock);
        // List nodes stay put while others come and go, so the c_str() pointer remains valid for
        // the view. Building the string from a null pointer would be undefined behaviour, hence
        // the empty text.
        m_postedTexts.emplace_back(text ? text : u"");
        copy = m_postedTexts.back().c_str();
    }
    HWND view = m_view;
    const BOOL posted = view && PostMessageW(view, kUrlMessage, reinterpret_cast<WPARAM>(copy), lParam);
    if (!posted)
        UrlHandled(copy);
    return posted;
}

void MUIBridge::UrlHandled(LPCWSTR text)
{
    MLockGuard guard(&m_postLock);
    // Compares addresses, not contents: equal texts may be queued twice, and a text sent by
    // OpenUrl matches none and stays its caller's.
    const auto posted = std::find_if(m_postedTexts.begin(), m_postedTexts.end(),
                                     [text](const std::u16string& copy) { return copy.c_str() == text; });
    if (posted != m_postedTexts.end())
        m_postedTexts.erase(posted);
}

LRESULT MUIBridge::SendPosted(MPageRequest* request, LPARAM lParam)
{
    HWND view = m_view;
    if (!view)
        return 1;
    if (IViewHandler* handler = HandlerHere(view))
        return handler->OnViewPosted(request, lParam);
    return SendMessageW(view, kPostedMessage, reinterpret_cast<WPARAM>(request), lParam);
}

bool MUIBridge::PostTimerMessage()
{
    HWND view = m_view;
    return view && PostMessageW(view, kTimerMessage, 0, 0);
}

void MUIBridge::Redraw(bool now)
{
    HWND view = m_view;
    if (!view)
        return;
    if (now)
        SendMessageW(view, WM_PAINT, 0, 0);
    else
        InvalidateRect(view, nullptr, FALSE);
}
