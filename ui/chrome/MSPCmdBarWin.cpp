/*
 * Runs a bar with two soft keys and a middle place that holds the clock or, while the current
 * window loads, the status button. SetButtons changes the two keys; the middle and the right key's
 * label are brought up to date before a paint and on a status tick. Releasing VK_F1 or VK_F2
 * activates whatever key then stands on that side. The clock and status buttons stay in members,
 * so either can leave the bar and return.
 */
#include "ui/chrome/MSPCmdBarWin.h"

#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "ui/bar/MNotifyBarBtn.h"
#include "ui/bar/MTimeBtn.h"
#include "ui/chrome/MChromeSet.h"

#include "base/store/UserSettings.h"
#include "render/gfx/MUIApp.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/MLRMLayouter.h"
#include "contracts/ShellCommands.h"
#include "platform/win/WinMessages.h"

namespace
{

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;
constexpr int kKeyPadding = 4;

zentlib::RefPtr<MBarBtn> MakeKey(LPCWSTR label, LPCWSTR name, int command)
{
    auto key = zentlib::MakeRef<MBarBtn>();
    key->Init(label, name, command, nullptr);
    key->SetPadding(kKeyPadding, kKeyPadding);
    return key;
}

// Takes a further reference for the bar, so a button that leaves the bar lives on in its member.
template <class Button> zentlib::RefPtr<MBarBtn> Listed(const zentlib::RefPtr<Button>& button)
{
    return zentlib::RefPtr<MBarBtn>::AddRef(button.Get());
}

} // namespace

MSPCmdBarWin::MSPCmdBarWin(MChromeSet* chrome)
    : m_chrome(chrome), m_defaultLeft(MakeKey(u"Меню", nullptr, WindowCommand::kMainMenu)),
      m_defaultRight(MakeKey(u"Назад", nullptr, ShellCommand::kRightSoftKey)),
      m_clock(zentlib::MakeRef<MTimeBtn>()), m_status(zentlib::MakeRef<MNotifyBarBtn>())
{
    SetName(u"spbar");
    m_clock->SetPadding(kKeyPadding, kKeyPadding);
    m_status->SetPadding(kKeyPadding, kKeyPadding);
    AddButton(Listed(m_defaultLeft));
    AddButton(Listed(m_defaultRight));
    AddButton(Listed(m_clock));
}

MSPCmdBarWin::~MSPCmdBarWin()
{
    RemoveAllButtons();
}

void MSPCmdBarWin::LayoutContent(const RECT& content)
{
    MLRMLayouter(this).Layout(content);
}

bool MSPCmdBarWin::IsVisible()
{
    // NOTE: the setting alone decides: the current page is never a dialog page (IWindowRoster::IsDialogPage).
    return MButtonBarWin::IsVisible() && UserSettings::GetInstance()->layoutFlag != 0;
}

void MSPCmdBarWin::BeforePaint(MDrawContext*, IUINotify*)
{
    ShowCurrentState();
}

void MSPCmdBarWin::ShowCurrentState()
{
    bool changed = false;
    if (GetButtonCount() == 3)
        changed = ShowMiddle(CurrentWindowLoads() ? static_cast<MBarBtn*>(m_status.Get()) : m_clock.Get());
    // The key is checked first because asking uses up the answer: apart from a page's own item,
    // GetRightSoftKeyLabel gives a label only once per state change, and it would be lost while a
    // set's key stands here.
    if (GetButton(kRight) == m_defaultRight.Get() && ShowRightLabel())
        changed = true;
    // This runs before paints, so size and layout are redone only after a real change.
    if (changed)
    {
        UpdateBarSize();
        Relayout();
    }
}

bool MSPCmdBarWin::ShowMiddle(MBarBtn* middle)
{
    if (GetButton(kMiddle) == middle)
        return false;
    ReplaceButton(kMiddle, zentlib::RefPtr<MBarBtn>::AddRef(middle));
    return true;
}

bool MSPCmdBarWin::ShowRightLabel()
{
    const WCHAR* label = m_chrome ? m_chrome->GetRightSoftKeyLabel() : nullptr;
    // A page's own soft-key text comes back on each call; the comparison keeps it from forcing a
    // new layout at each paint.
    if (!label || m_defaultRight->GetText() == label)
        return false;
    m_defaultRight->SetText(label);
    return true;
}

LRESULT MSPCmdBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case IDisplayZone::kKeyUp:
        if (argument != VK_F1 && argument != VK_F2)
            return -1;
        if (MBarBtn* key = GetButton(argument == VK_F1 ? kLeft : kRight))
            key->Activate();
        return 1;
    case WindowCommand::kHighlightButton:
    case WindowCommand::kClearHighlight:
        SetSelected(
            FindButton(nullptr,
                       ArgumentOf<WindowCommand::kHighlightButton, WindowCommand::kClearHighlight>(argument)),
            command == WindowCommand::kHighlightButton);
        Invalidate(false);
        return 1;
    default:
        return MButtonBarWin::OnCommand(command, argument, notify);
    }
}

int MSPCmdBarWin::OnTimer(INT_PTR id, UINT, INT_PTR)
{
    // 0 ends the timer, so a hidden bar stops its ticks; the clock's next paint arms its timer
    // again.
    if (!IsVisible())
        return 0;
    if (id == AppTimer::kStatusDots)
    {
        m_status->IncrementDots();
        ShowCurrentState();
        Invalidate(true);
        // If loading has ended, the clock is already back in the middle and 0 stops the dots.
        return CurrentWindowLoads() ? 1 : 0;
    }
    if (id == AppTimer::kClock)
    {
        Invalidate(true);
        return 1;
    }
    return 0;
}

// Only a set of exactly two rows is used; null or any other count brings the default keys back.
// The middle is left alone.
int MSPCmdBarWin::SetButtons(const MBtnSet* set)
{
    if (set && set->count == 2)
        PutKeys(MakeKey(set->rows[0].label, set->rows[0].name, set->rows[0].command),
                MakeKey(set->rows[1].label, set->rows[1].name, set->rows[1].command));
    else
        PutKeys(Listed(m_defaultLeft), Listed(m_defaultRight));
    UpdateBarSize();
    Relayout();
    return 1;
}

void MSPCmdBarWin::PutKeys(zentlib::RefPtr<MBarBtn> left, zentlib::RefPtr<MBarBtn> right)
{
    // The pressed button may be one of the two about to leave the bar.
    DropPressed();
    ReplaceButton(kLeft, std::move(left));
    ReplaceButton(kRight, std::move(right));
}

bool MSPCmdBarWin::CurrentWindowLoads()
{
    IUINotify* notify = MUIApp::GetInstance().GetCurrentNotify();
    return notify && notify->HasPending();
}
