/*
 * Keeps a popup list of the open windows in step with the window roster and the command bar. The
 * show command rebuilds the rows, lays the list out by their height and then makes it visible, so
 * the redraw finds everything in place. The list owns the images and its rows hold plain pointers
 * to them, so each reload while rows exist has to be followed by LendImages. Layout remembers the
 * space it was given, and Rebuild uses it again when the number of rows changes.
 */
#include "ui/chrome/MWindowListWin.h"

#include "contracts/WindowCommands.h"
#include "ui/bar/MWinListItemBtn.h"
#include "ui/chrome/IWindowRoster.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/zone/IDisplayZone.h"

#include "platform/gdi/Rects.h"

#include <algorithm>

namespace
{

constexpr int kMarkerSlot = 69;
constexpr int kCloseSlot = 70;
constexpr int kPressedCloseSlot = 71;

std::unique_ptr<IImageObject> SlotImage(int slot)
{
    return std::unique_ptr<IImageObject>(
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100));
}

MButtonBarWin* CommandBar()
{
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    return chrome ? dynamic_cast<MButtonBarWin*>(chrome->GetCommandBar()) : nullptr;
}

} // namespace

MWindowListWin::MWindowListWin()
{
    // The base version is called by name, so the override, which also marks the command bar's
    // button and redraws the view, does not run during construction.
    MWindowView::SetVisible(false);
    LoadImages();
}

void MWindowListWin::LoadImages()
{
    m_closeImage = SlotImage(kCloseSlot);
    m_pressedCloseImage = SlotImage(kPressedCloseSlot);
    m_markerImage = SlotImage(kMarkerSlot);
}

void MWindowListWin::LendImages()
{
    IWindowRoster& roster = GetWindowRoster();
    // Rows of another type fail the cast and are passed over. The current window's row is found by
    // its stored index, so SetIndex must have run before this.
    for (int index = 0; index < GetButtonCount(); ++index)
        if (auto* row = dynamic_cast<MWinListItemBtn*>(GetButton(index)))
            row->Setup(row->GetIndex() == roster.GetCurrentIndex(), m_closeImage.get(),
                       m_pressedCloseImage.get(), m_markerImage.get());
}

void MWindowListWin::Layout(const RECT& available, bool)
{
    m_available = available;
    MButtonBarWin* commandBar = CommandBar();
    const int bottom =
        commandBar && commandBar->IsVisible() ? commandBar->GetScreenRect().top : available.bottom;
    // With the command bar's top at 300 and rows 80 high the list spans 220 to 300; with rows 400
    // high and the available top at 0 it starts at 0.
    const int top = std::max<int>(available.top, bottom - m_rowsHeight);
    SetRect(RECT{available.left, top, available.right, bottom});
}

void MWindowListWin::SetVisible(bool visible)
{
    if (MButtonBarWin* commandBar = CommandBar())
    {
        commandBar->SetSelected(commandBar->FindButton(nullptr, WindowCommand::kShowWindowList), visible);
        commandBar->Invalidate(false);
    }
    ResetTracker();
    MWindowView::SetVisible(visible);
    MUIBridge::GetInstance().Redraw(false);
}

int MWindowListWin::OnPenDown(POINT point, IUINotify* notify)
{
    ClearSelection();
    return MScrollAbleListWin::OnPenDown(point, notify);
}

LRESULT MWindowListWin::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case WindowCommand::kSkinChanged:
        LoadImages();
        // NOTE: the rows only borrow the images: they get the new ones at once, never keeping freed ones
        LendImages();
        Invalidate(false);
        return -1;
    case WindowCommand::kShowWindowList:
        // The rebuild comes first because SetVisible redraws the view.
        Rebuild();
        SetVisible(true);
        return 1;
    case IDisplayZone::kKeyDown:
        return IsVisible() ? MScrollAbleListWin::OnCommand(command, argument, notify) : -1;
    default:
        return -1;
    }
}

void MWindowListWin::Rebuild()
{
    ResetTracker();
    RemoveAllButtons();
    ScrollToY(0);
    IWindowRoster& roster = GetWindowRoster();
    const int count = roster.GetCount();
    // With a single window there is nothing to switch to, so no window rows are made and the list
    // holds just the last row.
    for (int index = 0; count >= 2 && index < count; ++index)
    {
        CString label;
        label.Format(u"%d.%s", index + 1, roster.GetWindowTitle(index).GetString());
        auto row = zentlib::MakeRef<MWinListItemBtn>(this);
        // The command carries the window's index: the third window has index 2, the label
        // "3.title" and the command kSwitchToWindow + 2.
        row->Init(label.GetString(), nullptr, static_cast<int>(WindowCommand::kSwitchToWindow) + index,
                  nullptr);
        row->SetIndex(index);
        AddButton(std::move(row));
    }
    LendImages();
    auto last = zentlib::MakeRef<MWinListBottomBtn>();
    last->Init(u"Новое окно", nullptr, static_cast<int>(WindowCommand::kNewWindow), nullptr);
    AddButton(std::move(last));
    SetSelected(GetButtonCount() - 1, true);
    // Layout works from this height, so it is measured after the last row is added and before the
    // call below.
    m_rowsHeight = GetRowsHeight();
    // a hidden list was never laid out by its window: until it is, it takes the whole view
    if (IsRectEmpty(&m_available))
    {
        MUIApp& app = MUIApp::GetInstance();
        m_available = {0, 0, app.GetViewWidth(), app.GetViewHeight()};
    }
    Layout(m_available, true);
    Relayout();
}

void MWindowListWin::DrawBackground(MDrawContext* surface)
{
    surface->FillRect(GetClientRect(), &MSkin::GetCurrent()->windowList.background);
}
