/*
 * Sizes, toggles and draws a check box or radio button whose checked state lives in the attached
 * field, not in the control. Activation changes the field, then moves the page's revision on, then
 * runs the client action, so the action starts with the new state in place. Painting reads the
 * same field back and draws nothing without one.
 */
#include "render/page/MCheckControl.h"

#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

MCheckControl::MCheckControl(MFont* font) : m_font(font) {}

void MCheckControl::GetPreferredSize(SIZE& out) const
{
    const int side = m_font ? m_font->GetHeight() : 0;
    out = SIZE{side, side};
}

void MCheckControl::Activate(IUINotify* notify)
{
    MHtmlControl* field = GetField();
    if (!field || field->IsDisabled())
        return;
    if (field->GetType() == MHtmlControl::kRadio)
    {
        if (GetForm())
            GetForm()->CheckRadio(field);
    }
    else
    {
        field->SetChecked(!field->IsChecked());
    }
    // Also reached by a radio without a form, whose state stayed as it was; the page is then
    // simply painted again.
    NoteChange();
    if (field->HasClientAction())
        field->RunClientAction();
}

void MCheckControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    const MHtmlControl* field = GetField();
    if (!field)
        return;
    MSkin* skin = MSkin::GetCurrent();
    MPen* pen = focused ? skin->GetFocusedCheckPen() : skin->GetControlFramePen();
    MBrush* brush = focused ? skin->GetInputFocusedBrush() : skin->GetInputEditingBrush();
    // Tested after the focus choice so that the disabled look wins over the focused colours; the
    // focus frame below is still drawn.
    if (field->IsDisabled())
    {
        pen = skin->GetControlFramePen();
        brush = skin->GetDisabledBrush();
    }
    if (field->GetType() == MHtmlControl::kRadio)
    {
        surface->DrawEllipse(rect, pen, brush);
        if (field->IsChecked())
            surface->DrawEllipse(RECT{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2},
                                 skin->GetRadioDotPen(), skin->GetRadioDotBrush());
        if (focused)
            DrawFocusFrameAround(rect, surface);
        return;
    }
    surface->DrawRoundRect(rect, 0, pen, brush, nullptr);
    if (field->IsChecked())
    {
        // The check mark call takes no pen, so the frame's pen is selected for it first.
        surface->SelectPen(pen);
        surface->DrawCheckMark(rect);
    }
    if (focused)
        DrawFocusFrame(rect, surface);
}

void MCheckControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    if (GetField() && GetField()->IsChecked())
        out += u" checked";
}
