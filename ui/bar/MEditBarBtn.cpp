/*
 * Turns a bar cell into a text field whose typing happens in a native edit box placed over it.
 * SendOpen carries the opening, moving and refilling of the box, while its closing is posted. The
 * box's notices come back through OnCommand, which stores their text in the label by way of
 * SetText. m_editing ties the methods together: it decides whether the label is painted, whether a
 * new rectangle moves the box and whether keys are taken. Requests and notices carry the field's
 * address, so a field can tell its own from another's.
 */
#include "ui/bar/MEditBarBtn.h"
#include "contracts/ShellCommands.h"

#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"

#include "base/thread/MUIBridge.h"
#include "contracts/BridgeCommand.h"
#include "contracts/MEditBoxRequest.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/MWindowView.h"

#include "platform/gdi/Rects.h"

namespace
{

constexpr int kFieldPadding = 10;
constexpr UINT kVkReturn = 13;

} // namespace

MEditBarBtn::MEditBarBtn(MWindowView* owner, int editStyle) : m_editStyle(editStyle), m_owner(owner)
{
    SetFont(MUIApp::GetInstance().GetNormalFont());
}

MEditBarBtn::~MEditBarBtn()
{
    if (m_editing)
        PostToView<EditBoxCommand::kClose>(this);
}

// Keeps the font set by the constructor or SetFieldFont; the base button would choose one by style
// on each Init and SetStyle.
void MEditBarBtn::UpdateFont() {}

RECT MEditBarBtn::GetEditRect() const
{
    RECT rect = GetRect();
    if (m_owner)
        m_owner->ContentRectToScreen(&rect, GetRect());
    // A button at (0, 100, 200, 130) on the screen gives (5, 105, 197, 127), a box 192 wide and 22
    // high. Without an owner the rectangle stays in content coordinates.
    return {rect.left + 5, rect.top + 5, rect.right - 3, rect.bottom - 3};
}

void MEditBarBtn::SendOpen(LPCWSTR text, const RECT* rect, int height, int width)
{
    MEditBoxRequest request;
    request.text = text;
    request.field = this;
    request.style = m_editStyle;
    if (rect)
    {
        request.x = rect->left;
        request.y = rect->top;
    }
    request.height = height;
    request.width = width;
    request.fontHeight = GetFont() ? GetFont()->GetHeight() : 0;
    SendToView<EditBoxCommand::kOpen>(&request);
}

void MEditBarBtn::SetEditing(bool editing)
{
    if (editing)
    {
        m_editing = true;
        const RECT rect = GetEditRect();
        SendOpen(GetText().GetString(), &rect, rect.bottom - rect.top, rect.right - rect.left);
    }
    else
    {
        PostToView<EditBoxCommand::kClose>(this);
        m_editing = false;
    }
    if (m_owner)
        m_owner->Invalidate(false);
}

void MEditBarBtn::SetRect(const RECT& rect)
{
    MBarBtn::SetRect(rect);
    if (!m_editing)
        return;
    // The base has stored the new rectangle by now, and GetEditRect reads it; the box is moved by
    // repeating the open request with the current label.
    const RECT edit = GetEditRect();
    SendOpen(GetText().GetString(), &edit, edit.bottom - edit.top, edit.right - edit.left);
}

void MEditBarBtn::GetSize(SIZE* size)
{
    *size = {m_fieldWidth, (GetFont() ? GetFont()->GetHeight() : 0) + kFieldPadding};
}

void MEditBarBtn::SetText(LPCWSTR text)
{
    const LRESULT boxField = MUIBridge::GetInstance().SendCommand(EditBoxCommand::kCurrentField, 0);
    // The box's current field is checked as well as m_editing, so a field does not write into a
    // box that has passed to another. A null text skips the box, and the base keeps the label.
    if (m_editing && text && boxField == reinterpret_cast<LRESULT>(this))
        SendOpen(text, nullptr, 0, 0);
    MBarBtn::SetText(text);
}

void MEditBarBtn::Paint(MDrawContext* surface, bool)
{
    MSkin* skin = MSkin::GetCurrent();
    RECT field = GetRect();
    InflateRect(&field, -2, -2);
    surface->FillRect(field, m_editing ? &skin->edit.inputEditing : &skin->edit.input);
    surface->SelectPen(skin->edit.controlFramePen.get());
    surface->DrawFrame(field, 0);
    surface->SelectPen(nullptr);
    if (m_editing)
        return;
    const RECT& rect = GetRect();
    surface->SelectFont(GetFont());
    surface->SetTextColor(skin->text.controlText);
    surface->DrawText(GetText().GetString(),
                      RECT{rect.left + 5, rect.top + 2, rect.right - 3, rect.bottom - 2},
                      DT_LEFT | DT_VCENTER);
}

int MEditBarBtn::Activate()
{
    SetEditing(true);
    return 1;
}

void MEditBarBtn::Submit()
{
    // Sent, not posted: the argument points into the label's own buffer, which a later text change
    // could replace.
    SendToView<EditBoxCommand::kSubmitted>(GetText().GetString());
}

LRESULT MEditBarBtn::OnCommand(UINT command, UINT_PTR argument)
{
    switch (command)
    {
    case MenuCommand::kTextInput:
        if (!m_editing)
            return -1;
        SendOpen(GetText().GetString(), nullptr, -1, -1);
        return 1;
    case IDisplayZone::kKeyDown:
        if (!m_editing)
            return -1;
        if (argument != kVkReturn)
            return 0;
        // Submit comes last, since its receiver may close the page that holds this field, as
        // MInputBarWin does.
        SetEditing(false);
        Submit();
        return 1;
    case WindowCommand::kEditContextMenu:
    {
        PageMenuRequest* request = ArgumentOf<WindowCommand::kEditContextMenu>(argument);
        const RECT edit = GetEditRect();
        if (!m_editing || !request || !request->point || !PtInRect(&edit, *request->point))
            return -1;
        auto menu = std::make_unique<MMenuItemList>();
        menu->AddCommandItem(u"Вставить", static_cast<int>(BaseCommand::kPaste), 0);
        menu->AddCommandItem(u"Копировать", static_cast<int>(MenuCommand::kCopyField), 0);
        return AnswerMenu(*request, std::move(menu), -1);
    }
    case EditBoxCommand::kFinished:
    case EditBoxCommand::kTextChanged:
    {
        const MEditTextNotice* notice =
            ArgumentOf<EditBoxCommand::kFinished, EditBoxCommand::kTextChanged>(argument);
        if (!notice || notice->field != this)
            return -1;
        // Neither notice ends the editing; that takes Enter, kStopEditing or a direct call of
        // SetEditing.
        SetText(notice->text);
        return 1;
    }
    case EditBoxCommand::kStartEditing:
        if (ArgumentOf<EditBoxCommand::kStartEditing>(argument) != this)
            return -1;
        SetEditing(true);
        return 1;
    case EditBoxCommand::kStopEditing:
        if (!m_editing)
            return -1;
        SetEditing(false);
        return 1;
    default:
        return -1;
    }
}

void MEditBarBtn::DumpState(CString& out)
{
    MBarBtn::DumpState(out);
    if (m_editing)
        out += u" editing";
}
