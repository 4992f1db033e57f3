/*
 * Keeps the ordered list of browser windows and the index of the current one, and turns window
 * commands into changes of both. OnCommand takes the two link commands first, then tries
 * ChangeWindows, and leaves the rest to AnswerQuery, whose -1 also stands for a command it does
 * not know. AddWindow keeps normal windows ahead of special ones, and CloseCurrent relies on that
 * order when it steps back to a normal window. The current window is held as an index, not a
 * pointer, so an insertion or removal in front of it has to correct m_current.
 */
#include "ui/window/MWinManager.h"

#include "contracts/WindowCommands.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"

#include <algorithm>

namespace
{

// Windows 0 to 255 can be switched to, 0 to 254 closed, by number.
constexpr UINT kLastSwitchCommand = WindowCommand::kSwitchToWindow + 255;
constexpr UINT kLastCloseCommand = WindowCommand::kCloseWindow + 254;
constexpr int kAutoRefreshStep = 10000;
constexpr std::uint16_t kNormalPictureQuality = 3;
// MQZPage::GetCopyText modes.
constexpr int kFocusedLink = 2;
constexpr int kFocusedImage = 6;

void RefreshBars()
{
    if (IChromeSet* chrome = ServiceSlot<IChromeSet>::Get())
        chrome->RefreshBars();
}

void RedrawSender(IUINotify* notify)
{
    if (notify)
        notify->Redraw(0, -1, 0);
}

void TogglePictureQuality()
{
    UserSettings* settings = UserSettings::GetInstance();
    // A quality of 0 becomes 3 and any other value becomes 0, so switching back on gives 3
    // whatever was set before. The guard's block ends before the message box opens, so the
    // settings lock is not held while it is shown.
    const bool wasOff = settings->pictureQuality == 0;
    {
        MLockGuard guard(settings->Lock());
        settings->pictureQuality = wasOff ? kNormalPictureQuality : 0;
    }
    CenteredMessageBox(wasOff ? u"Нормализовано!!" : u"Не нормализовано!!", nullptr, kMessageBoxOk);
}

CString CopyText(MQZPage* page, int mode)
{
    CString text;
    if (page)
        page->GetCopyText(text, mode);
    return text;
}

} // namespace

MWinManager& MWinManager::GetInstance()
{
    static MWinManager* const manager = new MWinManager;
    return *manager;
}

DisplayEngine* MWinManager::GetCurrent()
{
    // The index is 0 even while the list is empty; the bounds check in GetWindowAt is what gives
    // null then.
    return GetWindowAt(m_current);
}

IUINotify* MWinManager::GetCurrentNotify()
{
    DisplayEngine* window = GetCurrent();
    return window ? window->GetNotify() : nullptr;
}

DisplayEngine* MWinManager::GetWindowAt(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_windows[static_cast<size_t>(index)].Get();
}

CString MWinManager::GetWindowTitle(int index)
{
    DisplayEngine* window = GetWindowAt(index);
    return window ? window->GetTitle() : CString();
}

int MWinManager::CountNormalWindows()
{
    return static_cast<int>(std::count_if(m_windows.begin(), m_windows.end(),
                                          [](const auto& window) { return !window->IsSpecial(); }));
}

int MWinManager::CountAutoRefreshPages(MQZPage* page)
{
    return static_cast<int>(std::count_if(m_windows.begin(), m_windows.end(),
                                          [page](const auto& window)
                                          {
                                              MQZPage* shown = window->GetPage();
                                              return shown && shown != page &&
                                                     shown->GetRequest().autoRefreshInterval > 0;
                                          }));
}

MQZPage* MWinManager::FindPageInHistory(MQZPage* page)
{
    for (const auto& window : m_windows)
    {
        if (window->GetHistory().FindPage(page))
            return page;
    }
    return nullptr;
}

DisplayEngine* MWinManager::FindWindowByName(LPCWSTR text)
{
    if (!text)
        return nullptr;
    for (const auto& window : m_windows)
    {
        if (window->IsNamed(text))
            return window.Get();
    }
    return nullptr;
}

void MWinManager::DeactivateAll()
{
    for (const auto& window : m_windows)
        window->Deactivate();
}

void MWinManager::ActivateCurrent()
{
    if (DisplayEngine* window = GetCurrent())
        window->Activate();
}

void MWinManager::SwitchTo(int index)
{
    if (index < 0 || index >= GetCount() || index == m_current)
        return;
    DeactivateAll();
    m_current = index;
    ActivateCurrent();
}

void MWinManager::Step(bool forward, bool wrap)
{
    int index = m_current + (forward ? 1 : -1);
    if (index < 0 || index > GetCount() - 1)
    {
        if (!wrap)
            return;
        // With three windows, a step forward from 2 gives 3 and wraps to 0, and a step back from 0
        // gives -1 and wraps to 2. A lone window wraps to itself, which SwitchTo ignores.
        index = index < 0 ? GetCount() - 1 : 0;
    }
    SwitchTo(index);
}

void MWinManager::AddWindow(zentlib::RefPtr<DisplayEngine> window, bool background)
{
    if (!window)
        return;
    DisplayEngine* current = GetCurrent();
    if (!background && current)
        current->Deactivate();
    // Counted before the insertion, because this number is the index of the first special window
    // and so the place for a new normal one. With two normal windows and one special, a new normal
    // window goes to index 2 and the special one moves to 3.
    const int normalCount = CountNormalWindows();
    const bool beforeSpecials = !window->IsSpecial() && normalCount < GetCount();
    DisplayEngine* added = window.Get();
    if (beforeSpecials)
        m_windows.insert(m_windows.begin() + normalCount, std::move(window));
    else
        m_windows.push_back(std::move(window));
    if (background)
    {
        // A current normal window lies before the insertion point and keeps its index; only a
        // current special one shifts, in the example above from 2 to 3.
        if (current && current->IsSpecial() && beforeSpecials)
            m_current++; // it moved one place up
        return;
    }
    m_current = beforeSpecials ? normalCount : GetCount() - 1;
    added->Activate();
}

int MWinManager::IndexOf(DisplayEngine* window)
{
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [window](const auto& held) { return held.Get() == window; });
    // A window not in the list gives GetCount(), which SwitchTo rejects as out of range.
    return static_cast<int>(found - m_windows.begin());
}

bool MWinManager::MayClose(DisplayEngine* window)
{
    // With one normal and one special window, the special one may close and the normal one may
    // not.
    return GetCount() >= 2 && window && (window->IsSpecial() || CountNormalWindows() >= 2);
}

void MWinManager::CloseCurrent()
{
    DisplayEngine* current = GetCurrent();
    if (!MayClose(current))
        return;
    // Deactivated while the list still holds it, because the erase may drop the last reference to
    // it.
    current->Deactivate();
    m_windows.erase(m_windows.begin() + m_current);
    // After the erase the index points at the window that followed. With normal windows at 0 and 1
    // and a special one at 2, closing 1 leaves the special one at 1, and the loop below steps back
    // to 0; closing 2 leaves the index past the end, and it is lowered to 1.
    if (m_current > GetCount() - 1 && m_current > 0)
        m_current--;
    while (m_current >= 1 && GetCurrent()->IsSpecial())
        m_current--; // a normal window becomes current
    ActivateCurrent();
}

void MWinManager::CloseAt(int index)
{
    if (!MayClose(GetWindowAt(index)))
        return;
    if (index == m_current)
    {
        CloseCurrent();
        return;
    }
    m_windows.erase(m_windows.begin() + index);
    // Closing index 0 while 2 is current moves that window to 1; it stays current and needs no new
    // activation.
    if (index < m_current)
        m_current--;
}

void MWinManager::CloseOthers()
{
    DisplayEngine* current = GetCurrent();
    if (GetCount() < 2 || !current || current->IsSpecial())
        return;
    // This extra reference keeps the current window alive through clear(). With the list empty,
    // AddWindow finds nothing to deactivate, stores the window at index 0 and activates it again.
    zentlib::RefPtr<DisplayEngine> kept = zentlib::RefPtr<DisplayEngine>::AddRef(current);
    m_windows.clear();
    m_current = 0;
    AddWindow(std::move(kept), false);
}

void MWinManager::AddNewWindow(zentlib::RefPtr<DisplayEngine> window, bool background)
{
    window->GetNotify()->Redraw(0, -1, 0);
    AddWindow(std::move(window), background);
    // Asked of the bridge directly, because a sink's Redraw sends nothing while its window is
    // inactive, and AddWindow does not activate a background window.
    MUIBridge::GetInstance().Redraw(false);
    RefreshBars();
}

void MWinManager::OpenInNewWindow(MPageRequest* request, bool background)
{
    auto window = zentlib::MakeRef<DisplayEngine>();
    // The request goes through the new window's own sink, which names that window as the source,
    // so it need not be current or in the list yet.
    window->GetNotify()->PostToWindow(request);
    AddNewWindow(std::move(window), background);
}

void MWinManager::OpenUrlInNewWindow(LPCWSTR text, bool background)
{
    auto window = zentlib::MakeRef<DisplayEngine>();
    window->GetNotify()->ExecuteUrl(text);
    AddNewWindow(std::move(window), background);
}

void MWinManager::ResetWindows()
{
    MUIApp::GetInstance().SetCurrentNotifySource(this);
    DeactivateAll();
    m_windows.clear();
    m_current = 0;
    AddWindow(zentlib::MakeRef<DisplayEngine>(), false);
}

void MWinManager::OpenLink(bool inFront, const WCHAR* argument, IUINotify* notify)
{
    MQZPage* page = notify ? notify->GetPage() : nullptr;
    CString text = argument ? CString(argument) : CString();
    // in front a given text stands as it is; in the background an image link always becomes its image
    const bool fromPage = !argument || !inFront;
    // In the background an empty argument counts as none and falls back to the focused link; in
    // front it stays empty and nothing opens.
    if (fromPage && text.IsEmpty())
        text = CopyText(page, kFocusedLink);
    if (fromPage && IsImgLink(text))
        text = CopyText(page, kFocusedImage);
    if (text.IsEmpty() || !IsInternalCommandLink(text))
        return;
    if (IsExtCommand(text))
    {
        OpenUrlInNewWindow(text.GetString(), !inFront);
        return;
    }
    MPageRequest request;
    request.url = text;
    request.flags[MPageRequest::kFlagFirst] = 1;
    request.flags[MPageRequest::kFlagExpiry] = 1;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    // The sender's page lends its mode unless the text was given for a window in front; that case,
    // or a sender without a page, gets kModeOfCurrentPage.
    const bool ownMode = page && !(inFront && argument);
    request.mode = ownMode ? page->GetRequest().mode : MPageRequest::kModeOfCurrentPage;
    OpenInNewWindow(&request, !inFront);
}

LRESULT MWinManager::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (command == ShellCommand::kOpenInNewWindow || command == WindowCommand::kOpenInBackgroundWindow)
    {
        // a window opened refreshes the bars itself
        OpenLink(command == ShellCommand::kOpenInNewWindow,
                 ArgumentOf<ShellCommand::kOpenInNewWindow, WindowCommand::kOpenInBackgroundWindow>(argument),
                 notify);
        return 1;
    }
    // A command ChangeWindows recognises is answered 1 and refreshes the bars even when it changed
    // nothing, such as closing the last normal window.
    if (!ChangeWindows(command, notify))
        return AnswerQuery(command, argument);
    RefreshBars();
    return 1;
}

bool MWinManager::ChangeWindows(UINT command, IUINotify* notify)
{
    using namespace WindowCommand;
    if (command >= kCloseWindow && command <= kLastCloseCommand)
    {
        CloseAt(static_cast<int>(command - kCloseWindow));
        return true;
    }
    const bool switching = command >= kSwitchToWindow && command <= kLastSwitchCommand;
    if (!switching && command != kNewWindow && command != kNextWindow && command != kNextWindowWrapping &&
        command != kPreviousWindow && command != kCloseCurrentWindow && command != kCloseOtherWindows)
        return false;
    // Asked before the change, since closing can release the sending window and its sink with it.
    RedrawSender(notify);
    if (switching)
        SwitchTo(static_cast<int>(command - kSwitchToWindow));
    else if (command == kNewWindow)
        OpenStartPageWindow();
    else if (command == kCloseCurrentWindow)
        CloseCurrent();
    else if (command == kCloseOtherWindows)
        CloseOthers();
    else
        Step(command != kPreviousWindow, command == kNextWindowWrapping);
    return true;
}

void MWinManager::OpenStartPageWindow()
{
    AddWindow(zentlib::MakeRef<DisplayEngine>(), false);
    // AddWindow has just made the new window current, so this returns it.
    DisplayEngine* window = GetCurrent();
    window->OnCommand(WindowCommand::kStartPage, 0, window->GetNotify());
}

LRESULT MWinManager::AnswerQuery(UINT command, UINT_PTR argument)
{
    using namespace WindowCommand;
    switch (command)
    {
    case kWindowCount:
        return GetCount();
    case kSwitchToNamedWindow:
    {
        DisplayEngine* named = FindWindowByName(ArgumentOf<kSwitchToNamedWindow>(argument));
        if (!named)
            return -1;
        SwitchTo(IndexOf(named)); // the bars are not refreshed here
        return 1;
    }
    case kWindowTitles:
    {
        std::vector<CString>* titles = ArgumentOf<kWindowTitles>(argument);
        if (!titles)
            return -1;
        // Titles are appended in list order; what the vector already holds stays in front of them.
        for (int index = 0; index < GetCount(); index++)
            titles->push_back(GetWindowTitle(index));
        return 1;
    }
    case kCurrentWindowIndex:
        if (int* out = ArgumentOf<kCurrentWindowIndex>(argument))
            *out = m_current;
        return 1;
    case kTogglePictureQuality:
        TogglePictureQuality();
        return 1;
    // IsSettling also covers a load that has ended but whose repaint has not been asked for, so
    // the answer can still be 1 when no action is pending.
    case kAnyPendingAction:
        return std::any_of(m_windows.begin(), m_windows.end(),
                           [](const auto& window) { return window->GetNotify()->IsSettling() != 0; })
                   ? 1
                   : -1;
    case kAutoRefreshTick:
        for (const auto& window : m_windows)
            window->TickAutoRefresh(kAutoRefreshStep);
        return 1;
    default:
        return -1;
    }
}
