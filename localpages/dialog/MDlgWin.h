#pragma once

#include "localpages/dialog/MDlgUINotify.h"

#include "platform/mfc/CWnd.h"
#include "render/view/MViewEngine2.h"

#include <memory>
#include <optional>

class MQZPage;

// The popup window of one dialog page over the browser view (all of it but a strip at its top), with a
// message loop of its own: while it runs only this window's messages are taken, so the view's timers, posts
// and paints wait, while what other threads send is still handled. The page either fills the window or sits
// at its bottom, sized to its content, over the dimmed browser view.
class MDlgWin : public CWnd
{
public:
    // The window is made at once; fillsWindow chooses the page's place.
    MDlgWin(MQZPage* page, bool fillsWindow);
    ~MDlgWin() override;

    // Runs the loop until the window is gone (closed, destroyed, or WM_QUIT came, which is posted again for
    // the program's own loop). Taps still queued when it ends never reach the page behind it.
    void RunModal();
    // Asks the window to end its loop (posted, so that the page's handler returns first).
    virtual void Close();
    // Follows the browser view's rectangle.
    virtual void Reposition();
    void RepaintNow();

    MQZPage* GetPage() const { return m_sink->GetPage(); }
    // Where the page is shown, in client coordinates.
    const RECT& GetPageArea() const { return m_pageArea; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static RECT ViewRect();
    void LayoutPage();
    void OnPaint();
    // The first paint of a page at the window's bottom: the screen under the window dimmed, then the page
    // wiped in from below.
    void WipeIn(HDC dc, const RECT& client);
    // The page over the dimmed view.
    void Compose(HDC dc, const RECT& client);
    // The browser view placed at (x, y) on the surface of the client's size, dimmed.
    static void DimView(MDrawContext& surface, const RECT& client, int x, int y);
    // The page painted at its area's size, or null for an empty area.
    std::unique_ptr<MDrawContext> PaintPage();
    void OnPen(UINT message, LPARAM lParam);
    void OnKey(WPARAM key);
    void OnTimer();
    // Drops the pen messages still queued; a WM_QUIT met among them.
    static std::optional<int> FlushPenMessages();

    BYTE m_firstPaint = 1;
    bool m_fillsWindow;
    std::unique_ptr<MViewEngine2> m_engine;
    std::unique_ptr<MDlgUINotify> m_sink;
    RECT m_pageArea = {};
};
