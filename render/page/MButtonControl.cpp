/*
 * Draws a labelled push button in the current skin's colours and carries out its activation. With
 * a field, the field's client action runs or its form is reset; without one, the button's own
 * command is opened or, failing that, the form is reset.
 */
#include "render/page/MButtonControl.h"

#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

MButtonControl::MButtonControl(const CString& label, MFont* font) : m_font(font), m_label(label) {}

void MButtonControl::GetPreferredSize(SIZE& out) const
{
    SIZE text = {};
    if (m_font)
        m_font->MeasureString(text, m_label);
    out = SIZE{text.cx + 12, text.cy + 4};
}

void MButtonControl::Activate(IUINotify* notify)
{
    MHtmlControl* field = GetField();
    if (!field)
    {
        if (!m_command.IsEmpty())
            OpenControlUrl(m_command, notify);
        else if (GetForm())
            GetForm()->ResetFields();
        return;
    }
    // A reset field with a client action skips this branch: its action runs instead of the reset.
    if (field->GetType() == MHtmlControl::kReset && !field->HasClientAction() && GetForm())
    {
        GetForm()->ResetFields();
        return;
    }
    // The field is checked just while its action runs, and ends unchecked whatever it was before.
    field->SetChecked(true);
    field->RunClientAction();
    field->SetChecked(false);
}

void MButtonControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    RECT box = rect;
    InflateRect(&box, -1, -1);
    surface->FillRect(box, skin->GetButtonBrush(focused));
    InflateRect(&box, 1, 1);
    surface->SelectPen(skin->GetButtonInnerPen(focused));
    surface->DrawFrame(box, 1);
    InflateRect(&box, 1, 1);
    surface->SelectPen(skin->GetButtonOuterPen(focused));
    surface->DrawFrameCutCorners(box, 2);
    if (m_label.IsEmpty() || !m_font)
        return;
    surface->SelectFont(m_font);
    surface->SetTextColor(skin->GetButtonTextColor(focused));
    // By now box is one pixel larger than rect on each side, so the label starts 5 pixels right of
    // rect.left and 2 below rect.top: a rect.left of 10 gives 15.
    const RECT text = {box.left + 6, box.top + 3, box.right, box.top + 3 + m_font->GetHeight()};
    surface->DrawTextRun(m_label, m_label.GetLength(), text, 0);
}

void MButtonControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_label));
    if (!m_command.IsEmpty())
        out.AppendFormat(u" -> \"%s\"", EscapeLineEnds(m_command));
}
