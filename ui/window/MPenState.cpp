/*
 * Passes commands, requests, addresses and pen input to a browser window, and brings the user
 * interface up. Commands and addresses go to the named window, or the current one if none is
 * named; an answer of -1 sends them on to the listener chain. Pen input goes to the current
 * window, except where a field being edited holds it back. StartUi depends on its order: settings
 * before the bars, bars before the windows, and the timers near the end.
 */
#include "ui/window/MPenState.h"

#include "contracts/AppTimers.h"
#include "ui/window/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "ui/window/DisplayEngine.h"
#include "ui/window/MWinManager.h"

#include "base/store/IDB.h"
#include "base/store/MDataBase.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "base/thread/RefPtr.h"
#include "base/thread/ServiceSlot.h"
#include "base/text/TextSearch.h"
#include "base/store/UserSettings.h"
#include "base/store/WorkFolders.h"
#include "net/conn/ConnectionController.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MRunEnv.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MFontFaceList.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "contracts/ICmdListener.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/ShellCommands.h"
#include "platform/gdi/Rects.h"
#include "platform/kernel/Kernel.h"

namespace
{

constexpr const WCHAR* kSequencePrefix = u"ext:>>";
constexpr const WCHAR* kAddressPrefix = u"ext:go:go:";
constexpr const WCHAR* kFirstRunPage = u"ext:page:init";
constexpr int kFontSizeBase = 9;
constexpr int kMaxLineSpacing = 6;
constexpr int kDefaultLineSpacing = 2;
// An edited field kept in view stays this far from the view's edges.
constexpr int kFieldMargin = 4;

struct StartTimer
{
    INT_PTR id;
    UINT interval;
};
constexpr StartTimer kStartTimers[] = {
    {AppTimer::kScriptTick, 1000},   {AppTimer::kAutoRefresh, 10000}, {AppTimer::kServiceTick, 20000},
    {AppTimer::kContentQuery, 6000}, {AppTimer::kReleaseIdle, 3000},
};

// With no window the chain is called with a null sink.
IUINotify* SinkOf(DisplayEngine* window)
{
    return window ? window->GetNotify() : nullptr;
}

} // namespace

MPenState::MPenState(ICmdListener& chain, ChromeSetHooks chrome) : m_chain(chain), m_chrome(std::move(chrome))
{
    ServiceSlot<MPenState>::Set(this);
}

MPenState::~MPenState()
{
    // Clears the slot only if it still names this object, so a successor that has registered
    // itself stays.
    if (ServiceSlot<MPenState>::Get() == this)
        ServiceSlot<MPenState>::Set(nullptr);
}

// The cast reads the object behind the value, so anything but 0 must point to a live object; 0
// falls through to the current window.
DisplayEngine* MPenState::WindowOf(LPARAM window)
{
    // NOTE: a source that is not a browser window (another kind of sink's) counts as none
    if (auto* named = dynamic_cast<DisplayEngine*>(reinterpret_cast<IBrowserWindow*>(window)))
        return named;
    return MWinManager::GetInstance().GetCurrent();
}

LRESULT MPenState::DispatchCommand(UINT command, UINT_PTR argument, LPARAM source)
{
    // Handled before any window is looked up, because the argument itself names the window. The
    // release may delete it, so it is not touched afterwards.
    if (command == WindowCommand::kReleaseWindow)
    {
        ArgumentOf<WindowCommand::kReleaseWindow>(argument)->Release();
        return 0;
    }
    // held, so that a window closed by its own command is not gone while the chain still has its sink
    const auto window = zentlib::RefPtr<DisplayEngine>::AddRef(WindowOf(source));
    if (window)
    {
        const LRESULT answer = window->OnCommand(command, argument, window->GetNotify());
        if (answer != -1)
            return answer;
    }
    // Reached only when the window did not take the command; the chain does not get it.
    if (command == ShellCommand::kClearPenFlag)
    {
        ClearPenFlag();
        return -1;
    }
    return m_chain.OnCommand(command, argument, SinkOf(window.Get()));
}

LRESULT MPenState::DispatchPosted(MPageRequest* request, LPARAM source)
{
    if (!request)
        return 1;
    const auto window = zentlib::RefPtr<DisplayEngine>::AddRef(WindowOf(source));
    if (window)
    {
        const LRESULT answer = window->OnPosted(request);
        if (answer != -1)
            return answer;
    }
    return m_chain.OnPosted(request, SinkOf(window.Get()));
}

LRESULT MPenState::RunUrlCommand(LPCWSTR text, LPARAM source)
{
    if (!text)
        return -1;
    // The window is looked up once and held for the whole text, so a piece of a sequence may close
    // it while later pieces still go to it.
    const auto window = zentlib::RefPtr<DisplayEngine>::AddRef(WindowOf(source));
    return RunUrl(text, window.Get());
}

LRESULT MPenState::RunUrl(LPCWSTR text, DisplayEngine* window)
{
    CString command = text;
    // Plain text becomes an address command: "abc" turns into "ext:go:go:abc". This comes before
    // the sequence test, so ">>abc" without "ext:" is not run as a sequence.
    if (!StartsWith(command, u"ext:"))
        command = CString(kAddressPrefix) + command;
    if (StartsWith(command, kSequencePrefix))
        return RunSequence(command, window);
    if (window)
    {
        const LRESULT answer = window->OnUrl(command.GetString(), window->GetNotify());
        if (answer != -1)
            return answer;
    }
    return m_chain.OnUrl(command.GetString(), SinkOf(window));
}

// Splits at each ">" and runs the pieces in order: "ext:>>a>b" skips "ext:" and the empty piece,
// then runs "a" and "b". The answers of the pieces are dropped. A piece holds no ">", so RunUrl
// cannot take it for another sequence.
LRESULT MPenState::RunSequence(const CString& text, DisplayEngine* window)
{
    bool first = true;
    int start = 0;
    while (start < text.GetLength())
    {
        int end = text.Find(u'>', start);
        if (end < 0)
            end = text.GetLength();
        if (end > start)
        {
            // the first piece is the sequence's own "ext:"
            if (!first)
                RunUrl(text.Mid(start, end - start).GetString(), window);
            first = false;
        }
        start = end + 1;
    }
    return 1;
}

bool MPenState::IsInEditedField(DisplayEngine* window, int x, int y)
{
    MQZPage* page = window ? window->GetPage() : nullptr;
    if (!page)
        return false;
    MControl* control = page->GetFocusControl();
    const RECT* area = page->GetRect();
    // The rectangle is the page's, not the control's: while a control is being edited, a point
    // anywhere on the page counts.
    return control && control->IsEditing() && area && PtInRect(area, POINT{x, y});
}

int MPenState::PenDown(int x, int y, bool preview)
{
    // Stored before the window is looked up, so position and flag are right even with no window.
    m_penX = x;
    m_penY = y;
    m_penDown = true;
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    if (!window)
        return 0;
    // Closes the open control first, and the window still gets the pen down.
    if (IsInEditedField(window, x, y))
        window->GetPage()->CloseFocusPopup();
    return window->OnPenDown(POINT{x, y}, preview);
}

int MPenState::PreviewPenDown(int x, int y)
{
    return PenDown(x, y, true);
}

int MPenState::OnViewPenDown(int x, int y)
{
    // Only a pen down from the view sets the tick; a preview leaves the earlier value.
    m_penDownTick = GetTickCount();
    return PenDown(x, y, false);
}

int MPenState::OnViewPenMove(int x, int y)
{
    // A move counts as pen down too, so the pen up after it is passed on even if the pen down was
    // not seen here.
    m_penDown = true;
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    if (!window || IsInEditedField(window, x, y))
        return 0;
    return window->OnPenMove(POINT{x, y});
}

int MPenState::OnViewPenUp(int x, int y)
{
    // Set before the checks, so it takes effect even when the pen up itself is ignored.
    MUIApp::GetInstance().SetSlideState(1);
    if (!m_penDown)
        return 0;
    m_penDown = false;
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    if (!window || IsInEditedField(window, x, y))
        return 0;
    return window->OnPenUp(POINT{x, y});
}

void MPenState::OnViewResize(const RECT& client)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An empty client area is ignored, so the last usable view size stays.
    if (width <= 0 || height <= 0)
        return;
    MUIApp::GetInstance().SetViewSize(width, height);
    RECT rect = client;
    Dispatch<ShellCommand::kViewResized>(&rect, 0);
    // Comes after the resize command, so the window has had the new size before the field's place
    // is worked out.
    KeepEditedFieldInView(MWinManager::GetInstance().GetCurrent(), client);
}

void MPenState::KeepEditedFieldInView(DisplayEngine* window, const RECT& client)
{
    MQZPage* page = window ? window->GetPage() : nullptr;
    MRegion* region = page ? page->GetFocusRegion() : nullptr;
    MControl* control = region ? region->GetActiveControl() : nullptr;
    if (!control || control->GetKind() != MControl::kTextInput)
        return;
    // Laid out first, because the field's bounds are read next and must fit the new size.
    window->Layout(client, false);
    const RECT field = region->GetBounds();
    const int viewHeight = client.bottom - client.top;
    int scroll = page->GetScrollY();
    // With a view 200 high, scroll 0 and a field from 250 to 270, the scroll becomes 74 and the
    // field ends at 196, 4 above the edge.
    if (field.bottom - scroll > viewHeight)
        scroll = field.bottom - viewHeight + kFieldMargin;
    // Tested last, so the top wins for a field taller than the view: 100 to 400 in that view gives
    // 204 first, then 96.
    if (field.top < scroll)
        scroll = field.top - kFieldMargin;
    page->SetScrollY(scroll); // clamped to the page's range
}

void MPenState::StartUi(bool addressGiven)
{
    GetTempDir();
    MUIApp& app = MUIApp::GetInstance();
    // Set before ArmStartTimers, whose timers name no callback of their own.
    MAppTimerTable::GetInstance().SetDefaultCallback(&OnAppTimer);
    m_chain.OnCommand(ShellCommand::kStart, 0, nullptr);
    app.ResetFonts();
    m_chain.OnCommand(ShellCommand::kSettingsApplied, 0, nullptr);
    ApplySettings();
    // ApplySettings sets the face index, so the fonts are reset after it.
    app.ResetFonts();
    // The bars must exist before the windows, which wrap them in zones; the status strip looks for
    // the soft-key bar just once, when it is built.
    if (m_chrome.build)
        m_chrome.build();
    MWinManager& windows = MWinManager::GetInstance();
    windows.ResetWindows();
    // An empty value leads to the first-run page and skips the start page; otherwise the start
    // page opens only if no address was given.
    if (GetRunTimeSn().IsEmpty())
        RunUrlCommand(kFirstRunPage, 0);
    else if (DisplayEngine* window = windows.GetCurrent(); window && !addressGiven)
        window->OnCommand(WindowCommand::kStartPage, 0, window->GetNotify());
    ArmStartTimers();
    DispatchCommand(ShellCommand::kFrameActivated, 1, 0);
}

void MPenState::ArmStartTimers()
{
    for (const StartTimer& timer : kStartTimers)
        MAppTimerTable::GetInstance().SetTimer(timer.id, timer.interval, 0);
}

void MPenState::ApplySettings()
{
    // The settings must exist before this is called, as they are used without a null check.
    UserSettings& settings = *UserSettings::GetInstance();
    MUIApp& app = MUIApp::GetInstance();
    {
        MLockGuard guard(settings.Lock());
        // The stored index may lie beyond the faces available now. The correction is written back,
        // so later readers see it too.
        if (settings.typefaceIndex >= MFontFaceList::GetInstance().GetCount())
            settings.typefaceIndex = 0;
        // A spacing of 6 stays, 7 becomes 2.
        if (settings.lineSpacing > kMaxLineSpacing)
            settings.lineSpacing = kDefaultLineSpacing;
    }
    CString dialEntry;
    if (MDataBase* store = MDataBase::GetInstance())
        store->ReadString(u"DIALENTRY", dialEntry);
    if (ConnectionController* connection = ConnectionController::GetInstance())
        connection->SetPreferredNetwork(dialEntry);
    // Set before the page font is fetched below, so that the font is asked for with the chosen
    // face in place.
    MFont::SetFaceIndex(settings.typefaceIndex);
    const int menuHeight = app.GetMenuFont() ? app.GetMenuFont()->GetHeight() : app.GetNormalFontHeight();
    // A setting of 0 follows the menu font's height; 3 gives 12.
    const int fontSize = settings.fontSize == 0 ? menuHeight : settings.fontSize + kFontSizeBase;
    app.SetPageFont(MFont::Get(fontSize, 0));
    SetUaProfileIndex(settings.GetUserAgentIndex());
    app.SetDragMode(settings.penDragScrolls);
    app.SetLineSpacing(settings.lineSpacing);
    app.SetSmoothScrolling(settings.smoothScroll);
    app.SetScrollStripWidth(settings.hideScrollBar != 0);
    // Needs the page font set above.
    if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
        hub->BuildFontInfo(*app.GetPageFont());
    MRunEnv::GetInstance().Set(u"cua", GetUserAgentProfile(-1).userAgent);
    if (m_chrome.applySkin)
        m_chrome.applySkin(settings.skinIndex);
    // Posted last, when the values above are in place.
    MUIBridge::GetInstance().PostCommand(ShellCommand::kSettingsChanged, 0);
}
