/*
 * Shows one page in a popup over the browser view and runs a nested message loop until the window
 * handle is gone. The constructor ties page, sink and engine together before it creates the
 * window, because messages sent during creation may already reach WindowProc. LayoutPage works out
 * m_pageArea, which painting and pen input both read to place the page; while that area is empty,
 * no page is painted. Painting puts the dimmed view and the page together from off-screen
 * surfaces, so the page engine draws in its own coordinates from 0,0.
 */
#include "localpages/dialog/MDlgWin.h"

#include "base/store/UserSettings.h"
#include "base/thread/MUIBridge.h"
#include "contracts/IScriptAction.h"
#include "device/DeviceInfo.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/Paint.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "shell/ShellWindows.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr UINT_PTR kEventTimer = 1;
constexpr UINT kEventInterval = 1000;
constexpr int kPageEvent = 1000;
constexpr int kTopStrip = 2;
constexpr int kBottomPadding = 12;
constexpr DWORD kDimColour = 0x888888;
constexpr int kDimAlpha = 136;
constexpr UINT kFirstPenMessage = 0x200;
constexpr UINT kLastPenMessage = 0x209;
constexpr int kWipeUp = 1;
constexpr int kLaterPocketPc = 2; // GetPlatformKind's

// Milliseconds a page switch takes, as the settings say.
int SwitchSpeed()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    return settings.switchSpeed;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

// The header declares m_engine before m_sink, so the engine exists when the sink takes its raw
// pointer. Swapping the two members would hand the sink a pointer from an unset engine.
MDlgWin::MDlgWin(MQZPage* page, bool fillsWindow)
    : m_fillsWindow(fillsWindow), m_engine(std::make_unique<MViewEngine2>()),
      m_sink(std::make_unique<MDlgUINotify>(this, m_engine.get()))
{
    MUIBridge::GetInstance().Redraw(true);
    m_sink->SetPage(page);
    m_engine->Bind(m_sink.get());
    if (IScriptAction* action = page ? page->GetScriptAction() : nullptr)
        action->SetNotify(m_sink.get());
    CString title = page ? page->GetTitle() : CString();
    if (title.IsEmpty())
        title = u"Сведения";
    CreateEx(0x40000, title, WS_POPUP | WS_VISIBLE, ViewRect(), MUIApp::GetInstance().GetView(), 0);
}

MDlgWin::~MDlgWin()
{
    // The sink holds the page as a bare pointer, so the page must still be alive here. Its action
    // is made to forget the sink, which dies with this window.
    if (MQZPage* page = m_sink->GetPage())
        if (IScriptAction* action = page->GetScriptAction())
            action->SetNotify(nullptr);
    // Done in the destructor's body, while engine and sink still exist, since messages sent during
    // destruction can reach WindowProc.
    DestroyWindow();
}

RECT MDlgWin::ViewRect()
{
    RECT rect = {};
    if (HWND view = MUIApp::GetInstance().GetView())
        ::GetWindowRect(view, &rect);
    // Only the top edge moves: a view from y 26 to 320 gives a popup from 28 to 320, two pixels
    // shorter than the view.
    rect.top += kTopStrip;
    return rect;
}

void MDlgWin::RunModal()
{
    if (!GetSafeHwnd())
        return;
    if (GetPlatformKind() == kLaterPocketPc)
        HideInputPanel();
    SetFocus();
    ::SetTimer(m_hWnd, kEventTimer, kEventInterval, nullptr);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    Reposition();
    // MoveWindow brings a WM_SIZE only when the size changes, so the layout is asked for
    // explicitly after the window has its final place.
    LayoutPage();
    Invalidate(TRUE);
    // Only this window's messages: the view's timers, posts and paints wait until the dialog has ended.
    tovix::window::RunModalLoop([this] { return !m_hWnd; }, nullptr, m_hWnd);
    // When the loop was left for WM_QUIT the window still exists, and it has to go before the
    // queued taps are dropped.
    DestroyWindow();
    // The quit code is posted again only after the flush has finished; posted inside its loop,
    // PeekMessageW would fetch it again without end.
    if (const std::optional<int> quit = FlushPenMessages())
        PostQuitMessage(*quit);
}

std::optional<int> MDlgWin::FlushPenMessages()
{
    // WM_QUIT passes every filter: one taken here is kept for the loops around this one.
    std::optional<int> quit;
    MSG message;
    // The null window handle matches the messages of any window on this thread, so taps queued for
    // the browser view are removed as well.
    while (PeekMessageW(&message, nullptr, kFirstPenMessage, kLastPenMessage, PM_REMOVE))
        if (message.message == WM_QUIT)
            quit = static_cast<int>(message.wParam);
    return quit;
}

void MDlgWin::Close()
{
    if (m_hWnd)
        PostMessage(WM_CLOSE);
}

void MDlgWin::Reposition()
{
    if (m_hWnd)
        MoveWindow(ViewRect(), TRUE);
}

void MDlgWin::RepaintNow()
{
    if (!m_hWnd)
        return;
    Invalidate(FALSE);
    UpdateWindow();
}

void MDlgWin::LayoutPage()
{
    MQZPage* page = m_sink->GetPage();
    if (!m_hWnd || !page)
        return;
    RECT client;
    GetClientRect(&client);
    if (m_fillsWindow)
    {
        m_pageArea = client;
        m_engine->Layout(RECT{0, 0, Width(client), Height(client)}, true);
        return;
    }
    // Laid out once at the window's size to learn the content's height, then again at the page's own.
    m_engine->Layout(RECT{0, 0, Width(client), Height(client)}, true);
    page->Relayout();
    page->UpdateContentSize(1);
    const int height = std::min(page->GetContentHeight(), Height(client));
    const int zones = page->GetViewRect().top;
    // With a client 300 high, zones of 20 and content of 100, top is 300 - 20 - 100 - 12 = 168,
    // leaving an area of 132. Content of 400 is first cut to 300, which would give -32, so top is
    // held at 0 and the page takes the whole client area.
    const int top = std::max(client.top, client.bottom - zones - height - kBottomPadding);
    m_pageArea = RECT{client.left, top, client.right, client.bottom};
    m_engine->Layout(RECT{0, 0, Width(m_pageArea), Height(m_pageArea)}, true);
}

LRESULT MDlgWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased: the paint handler covers the whole client area itself,
        // and a separate erase before it would flicker.
        return 1;
    case WM_TIMER:
        if (wParam == kEventTimer)
            OnTimer();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        OnPen(message, lParam);
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_KEYUP:
        return 0;
    case WM_SIZE:
        LayoutPage();
        MUIBridge::GetInstance().Redraw(true);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void MDlgWin::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(&client);
    if (m_firstPaint && !m_fillsWindow)
        WipeIn(dc, client);
    else
        Compose(dc, client);
    EndPaint(m_hWnd, &paint);
    m_firstPaint = 0;
}

void MDlgWin::WipeIn(HDC dc, const RECT& client)
{
    MDrawContext screen(client);
    // The window starts kTopStrip pixels below the view's top, so the view's picture is shifted up
    // by the same amount to match what was on the screen there.
    DimView(screen, client, 0, -kTopStrip);
    screen.CopyTo(dc, nullptr);
    const std::unique_ptr<MDrawContext> page = PaintPage();
    if (!page)
        return;
    POINT origin = {};
    // Moves logical 0,0 to the page's corner: a client 300 high with a page area of 132 starts at
    // y 168. The saved origin is put back before EndPaint releases the DC.
    SetViewportOrgEx(dc, m_pageArea.left, Height(client) - Height(m_pageArea), &origin);
    page->PlayWipeTransition(dc, kWipeUp, SwitchSpeed(), nullptr);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

void MDlgWin::Compose(HDC dc, const RECT& client)
{
    MDrawContext surface(client);
    DimView(surface, client, 1, -1);
    if (const std::unique_ptr<MDrawContext> page = PaintPage())
        surface.Blit(*page, m_pageArea.left, Height(client) - Height(m_pageArea), Width(m_pageArea),
                     Height(m_pageArea), 0, 0);
    surface.CopyTo(dc, nullptr);
}

void MDlgWin::DimView(MDrawContext& surface, const RECT& client, int x, int y)
{
    // Without a screen surface the dim fill is still drawn, so the page keeps a backdrop.
    if (MDrawContext* view = MUIApp::GetInstance().GetScreenSurface())
        surface.Blit(*view, x, y, -1, -1, 0, 0);
    MBrush dim;
    dim.SetColorAlpha(kDimColour, kDimAlpha);
    surface.FillRect(client, &dim);
}

std::unique_ptr<MDrawContext> MDlgWin::PaintPage()
{
    const int width = Width(m_pageArea);
    const int height = Height(m_pageArea);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto page = std::make_unique<MDrawContext>(RECT{0, 0, width, height});
    // The dialog page keeps its own text colours whatever the skin does to pages.
    MSkin* skin = MSkin::GetCurrent();
    // The switch belongs to the current skin, which other pages share. Its earlier value is saved
    // here and restored after painting; otherwise the dialog's setting would stay in force for
    // them.
    const bool overrides = skin->OverridesPageTextColors();
    skin->SetPageTextColorOverride(false);
    m_engine->PaintView(page.get());
    skin->SetPageTextColorOverride(overrides);
    return page;
}

void MDlgWin::OnPen(UINT message, LPARAM lParam)
{
    RECT client;
    GetClientRect(&client);
    // Turns client coordinates into page coordinates. With a client of 300 and a page area of 132,
    // a tap at y 200 becomes 32, and one at 100 becomes -68, above the page. x needs no shift
    // because the area starts at the client's left edge.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) - (Height(client) - Height(m_pageArea))};
    if (message == WM_LBUTTONDOWN)
        m_engine->OnPagePenDown(point, 0);
    else if (message == WM_MOUSEMOVE)
        m_engine->OnPagePenMove(point);
    else
        m_engine->OnPagePenUp(point);
}

void MDlgWin::OnKey(WPARAM key)
{
    // The digits 2 and 8 act as the up and down arrows, so the engine gets the arrow codes in
    // their place.
    if (key == '2')
        key = VK_UP;
    else if (key == '8')
        key = VK_DOWN;
    m_engine->OnPageKey(static_cast<int>(key));
}

void MDlgWin::OnTimer()
{
    MQZPage* page = m_sink->GetPage();
    if (IScriptAction* action = page ? page->GetScriptAction() : nullptr)
        action->OnEvent(kPageEvent, m_sink.get());
}
