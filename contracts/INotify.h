#pragma once

#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>

// The status sink of one browser window: a status text, a detail shown after it, a progress value and a
// loading phase. HTTP sessions and loaders write it from their threads while the status strip reads it on
// the UI thread. NOTE: the texts are guarded by a lock of their own, so a reader never sees half a write.
class INotify
{
public:
    virtual ~INotify() = default;

    virtual void SetProgress(int progress) { m_progress = progress; }
    // Null gives an empty text.
    virtual void SetText(LPCWSTR text)
    {
        MLockGuard guard(&m_textLock);
        m_text = text ? text : u"";
    }
    // Null clears the detail.
    virtual void SetDetail(LPCWSTR detail)
    {
        MLockGuard guard(&m_textLock);
        m_detail = detail ? detail : u"";
    }
    // out := the text, or "text(detail)" when there is a detail; *progress := the progress (when given);
    // answers 1. A window's sink answers 0 and leaves both alone while the window has no pending action.
    virtual int GetStatus(CString& out, int* progress)
    {
        if (progress)
            *progress = m_progress;
        MLockGuard guard(&m_textLock);
        if (m_detail.IsEmpty())
            out = m_text;
        else
            out.Format(u"%s(%s)", m_text, m_detail);
        return 1;
    }

    // 0 while connecting or reading, 1 while a server page's text blocks are read, 2 while its image blocks
    // are.
    void SetPhase(int phase) { m_phase = phase; }
    int GetPhase() const { return m_phase; }

private:
    zentlib::MLock m_textLock;
    CString m_text;
    CString m_detail;
    std::atomic<int> m_progress{0};
    std::atomic<int> m_phase{0};
};
