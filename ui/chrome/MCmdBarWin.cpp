/*
 * Runs the Pocket PC's command bar: its size and button style by screen mode, the two hardware
 * soft keys, and the windows button with its count. One count button is made with the bar and put
 * in place of the plain windows button whenever the buttons change. A refresh command then updates
 * its number, asking for a repaint only if the count differs.
 */
#include "ui/chrome/MCmdBarWin.h"

#include "contracts/WindowCommands.h"
#include "ui/chrome/CmdBarRows.h"

#include "base/store/UserSettings.h"
#include "base/thread/MUIBridge.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkinImageTable.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/MTwoLayouter.h"
#include "platform/win/WinMessages.h"

#include <algorithm>

namespace
{

constexpr int kScreenQvga = 0;
constexpr int kScreenVga = 1;
constexpr int kScreenTall = 3;

// The least height of the bar by screen mode and orientation; 0 for none.
int MinimumHeight(int screenMode, bool portrait)
{
    switch (screenMode)
    {
    case kScreenQvga:
        return 26;
    case kScreenVga:
        return portrait ? 52 : 40;
    case kScreenTall:
        return portrait ? 45 : 35;
    default:
        return 0;
    }
}

// The soft-key choice row of a setting, the default one for a stored value outside the table.
int SoftKeyCommand(int choice, int fallback)
{
    // Valid rows are 0 to 6. A stored 7 or -1 takes the fallback, which for the right key is row
    // 1, the context menu.
    const int row = choice >= 0 && choice < CmdBarRows::kSoftKeyChoiceCount ? choice : fallback;
    return CmdBarRows::kSoftKeyChoices[row].command;
}

} // namespace

MCmdBarWin::MCmdBarWin() : m_windowCount(zentlib::MakeRef<MWinBarBtn>())
{
    m_windowCount->Init(u"", nullptr, WindowCommand::kShowWindowList, nullptr);
}

MCmdBarWin::~MCmdBarWin()
{
    // The bar's button list may hold the count button too, so the list is emptied before the bar's
    // own reference goes.
    RemoveAllButtons();
    m_windowCount = nullptr;
}

bool MCmdBarWin::IsPortrait() const
{
    const MUIApp& app = MUIApp::GetInstance();
    // A square view counts as landscape.
    return app.GetViewHeight() > app.GetViewWidth();
}

void MCmdBarWin::LayoutContent(const RECT& content)
{
    const int mode = MUIApp::GetInstance().GetScreenMode();
    // The style depends on the orientation, so it is set again at each layout, and the bar size is
    // worked out after it.
    if (mode == kScreenVga || mode == kScreenTall)
    {
        const int style = IsPortrait() ? MBarBtn::kStyleImageAboveLabel : MBarBtn::kStyleFlat;
        for (int index = 0; index < GetButtonCount(); ++index)
            GetButton(index)->SetStyle(style);
        UpdateBarSize();
    }
    if (GetButtonCount() == 2)
        MTwoLayouter(this).Layout(content);
    else
        MButtonBarWin::LayoutContent(content);
}

bool MCmdBarWin::IsVisible()
{
    // Read from the setting on each call, so a changed setting shows or hides the bar without any
    // message to it.
    return UserSettings::GetInstance()->inputPanelButton == 0;
}

LRESULT MCmdBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case IDisplayZone::kKeyUp:
        if (argument != VK_F1 && argument != VK_F2)
            return -1;
        OnSoftKey(ArgumentOf<IDisplayZone::kKeyUp>(argument));
        return 1;
    case WindowCommand::kRefreshBars:
        if (const int count = WindowCount(); count != m_windowCount->GetNumber())
        {
            m_windowCount->SetNumber(count);
            Invalidate(false);
        }
        return 1;
    case WindowCommand::kHighlightButton:
        SetSelected(FindButton(nullptr, ArgumentOf<WindowCommand::kHighlightButton>(argument)), true);
        return 1;
    case WindowCommand::kClearHighlight:
        SetSelected(FindButton(nullptr, ArgumentOf<WindowCommand::kClearHighlight>(argument)), false);
        Invalidate(false);
        return 1;
    default:
        return MButtonBarWin::OnCommand(command, argument, notify);
    }
}

void MCmdBarWin::OnSoftKey(UINT key)
{
    UserSettings* settings = UserSettings::GetInstance();
    // The first press of a soft key marks the choices as used and saves that once; later presses
    // skip the save.
    if (!settings->softKeyChoices)
    {
        settings->softKeyChoices = 1;
        settings->Save();
    }
    const bool left = key == VK_F1;
    // With exactly two buttons the keys press them instead of running the stored choices. While
    // the find set is shown, F1 is find next and F2 is Stop.
    if (GetButtonCount() == 2)
    {
        GetButton(left ? 0 : 1)->Activate();
        return;
    }
    // NOTE: the stored choices are not trusted: a value outside the table takes the key's default row.
    const int command = left ? SoftKeyCommand(settings->leftSoftKey, CmdBarRows::kDefaultLeftSoftKey)
                             : SoftKeyCommand(settings->rightSoftKey, CmdBarRows::kDefaultRightSoftKey);
    MUIBridge::GetInstance().SendCommand(static_cast<UINT>(command), 0);
}

void MCmdBarWin::OnButtonsChanged()
{
    const int index = FindButton(nullptr, WindowCommand::kShowWindowList);
    MBarBtn* replaced = GetButton(index);
    // Nothing to do for a set without a windows button, or when the count button already sits
    // there; replacing it by itself is avoided.
    if (!replaced || replaced == m_windowCount.Get())
        return;
    // The label is copied before the swap, because the replaced button may be gone once the bar
    // drops its reference.
    const CString label = replaced->GetText();
    ReplaceButton(index, zentlib::RefPtr<MBarBtn>::AddRef(m_windowCount.Get()));
    std::unique_ptr<IImageObject> image(
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kWindowsIcon), 100));
    // The slot must be set before Init, since moving the image into Init leaves the pointer empty
    // and the test would then fail.
    m_windowCount->SetIconSlot(image ? kWindowsIcon : -1);
    m_windowCount->Init(label.GetString(), nullptr, WindowCommand::kShowWindowList, std::move(image));
    m_windowCount->SetNumber(WindowCount());
}

void MCmdBarWin::UpdateBarSize()
{
    // The base class works out the size from the buttons, and the height is then only raised. In
    // screen mode 1 in portrait a height of 48 becomes 52, while 60 stays.
    MButtonBarWin::UpdateBarSize();
    const int least = MinimumHeight(MUIApp::GetInstance().GetScreenMode(), IsPortrait());
    SetBarSize(GetBarWidth(), std::max(GetBarHeight(), least));
}

int MCmdBarWin::WindowCount()
{
    return static_cast<int>(MUIBridge::GetInstance().SendCommand(WindowCommand::kWindowCount, 0));
}
