/*
 * Lays out a find button, an editable field and two arrow buttons in a row, and turns what happens
 * in them into commands for the page view. The field's text is the state they share: showing the
 * bar and typing send it as the highlight, hiding sends null, and an arrow sends it with a
 * direction as a find request. The images come from skin slots and are made again when the skin
 * changes.
 */
#include "ui/chrome/MSearchBarWin.h"

#include "contracts/WindowCommands.h"
#include "ui/chrome/IWindowRoster.h"

#include "base/thread/ServiceSlot.h"
#include "contracts/BridgeCommand.h"
#include "contracts/IInputHistory.h"
#include "contracts/MEditBoxRequest.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"

namespace
{

std::unique_ptr<IImageObject> SlotImage(int slot)
{
    return std::unique_ptr<IImageObject>(
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100));
}

zentlib::RefPtr<MBarBtn> ImageButton(int command, int horizontalPadding)
{
    auto button = zentlib::MakeRef<MBarBtn>();
    button->Init(nullptr, nullptr, command, nullptr);
    button->SetPadding(horizontalPadding, 2);
    button->SetStyle(MBarBtn::kStyleSunken);
    return button;
}

} // namespace

MSearchBarWin::MSearchBarWin()
    : m_find(ImageButton(static_cast<int>(WindowCommand::kToggleSearchBar), 6)),
      m_field(zentlib::MakeRef<MEditBarBtn>(this, 0)), m_previous(ImageButton(-1, 8)),
      m_next(ImageButton(-1, 8))
{
    // The qualified call sets the base class's flag alone; this class's own SetVisible would also
    // send a highlight command from inside the constructor.
    MWindowView::SetVisible(false);
    CString last;
    // Without a history service the field starts empty.
    if (IInputHistory* history = ServiceSlot<IInputHistory>::Get())
        history->GetLastFindText(last);
    m_field->SetText(last.GetString());
    LoadImages();
    // The bar gets a second reference to each button, so the members stay valid beside the bar's
    // own list.
    AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_find.Get()));
    AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_field.Get()));
    AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_previous.Get()));
    AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_next.Get()));
    UpdateBarSize();
}

void MSearchBarWin::LoadImages()
{
    // Runs at construction and at each skin change, so it puts new images into the existing
    // buttons and leaves the bar's list and the field's text alone.
    const std::pair<MBarBtn*, int> slots[] = {
        {m_find.Get(), kFindSlot}, {m_previous.Get(), kPreviousSlot}, {m_next.Get(), kNextSlot}};
    for (const auto& [button, slot] : slots)
    {
        button->Init(nullptr, nullptr, -1, SlotImage(slot));
        button->SetIconSlot(slot);
    }
}

bool MSearchBarWin::IsVisible()
{
    // The flag itself is untouched by a dialog page, so a bar that was shown comes back once
    // another kind of page is current.
    return MWindowView::IsVisible() && !GetWindowRoster().IsDialogPage();
}

void MSearchBarWin::Highlight(bool show)
{
    const CString& text = m_field->GetText();
    const WCHAR* shown = show && !text.IsEmpty() ? text.GetString() : nullptr;
    SendToView<WindowCommand::kHighlightText>(shown);
}

void MSearchBarWin::SetVisible(bool visible)
{
    if (!visible && m_field->IsEditing())
        m_field->SetEditing(false);
    MWindowView::SetVisible(visible);
    // There is no test for a change: showing a bar that is already shown sends the highlight
    // again.
    Highlight(visible);
}

int MSearchBarWin::OnPenUp(POINT point, IUINotify* notify)
{
    const int taken = MButtonBarWin::OnPenUp(point, notify);
    if (!taken && m_field->IsEditing())
        m_field->SetEditing(false);
    return taken;
}

LRESULT MSearchBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command == EditBoxCommand::kTextChanged)
    {
        // This comes before the visibility test below, so the field gets the text change even
        // while the bar is hidden. A change in another field moves no highlight.
        m_field->OnCommand(command, argument);
        const MEditTextNotice* notice = ArgumentOf<EditBoxCommand::kTextChanged>(argument);
        if (notice && notice->field == m_field.Get())
            Highlight(true);
        return -1;
    }
    if (command == WindowCommand::kSkinChanged)
    {
        LoadImages();
        Invalidate(false);
        return -1;
    }
    return IsVisible() ? m_field->OnCommand(command, argument) : -1;
}

int MSearchBarWin::OnButtonClicked(MBarBtn* button)
{
    if (button != m_next.Get() && button != m_previous.Get())
        return 0;
    // The request lives on the stack and borrows the field's string, so both are good only during
    // this call.
    MFindRequest request;
    request.text = m_field->GetText().GetString();
    request.forward = button == m_next.Get() ? 1 : 0;
    SendToView<WindowCommand::kFindInPage>(&request);
    return 1;
}

void MSearchBarWin::DrawBackground(MDrawContext* surface)
{
    MSkinSearchBar& look = MSkin::GetCurrent()->searchBar;
    const RECT& rect = GetScreenRect();
    surface->FillRect(rect, &look.background);
    // The lines go over the fill: with the bar's top at 200 they lie on rows 200 and 201.
    surface->SelectPen(look.topPen.get());
    surface->DrawLine(rect.left, rect.top, rect.right, rect.top);
    surface->SelectPen(look.secondTopPen.get());
    surface->DrawLine(rect.left, rect.top + 1, rect.right, rect.top + 1);
    surface->SelectPen(nullptr);
}
