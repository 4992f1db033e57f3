/*
 * Draws a file path next to a browse label and passes the choice of a file on to a notify sink.
 * The request carries this control's address and the current path, and SetChosenPath takes the
 * result. The path is stored in the field rather than here, so painting, activation and the dump
 * read it back through GetValueText.
 */
#include "render/page/MFileEditControl.h"

#include "render/page/MHtmlControl.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/IUINotify.h"
#include "render/skin/MSkin.h"

namespace
{

const WCHAR* const kBrowseLabel = u"Просмотр";

} // namespace

MFileEditControl::MFileEditControl(MFont* font, int chooserValue) : m_font(font), m_chooserValue(chooserValue)
{
}

void MFileEditControl::GetPreferredSize(SIZE& out) const
{
    out = SIZE{-1, (m_font ? m_font->GetHeight() : 0) + 4};
}

void MFileEditControl::SetField(std::unique_ptr<MHtmlControl> owned)
{
    // The base class takes ownership first. The moved-from pointer is empty afterwards, so the
    // field is fetched again through GetField.
    MControl::SetField(std::move(owned));
    MHtmlControl* field = GetField();
    if (!field)
        return;
    field->SetValue(CString());
    // The default must go too, or ResetToDefault would bring the page's path back.
    field->SetDefaultValue(CString());
}

void MFileEditControl::SetChosenPath(const CString& path)
{
    // Without a field the path is dropped, but the change is still noted.
    if (GetField())
        GetField()->SetValue(path);
    NoteChange();
}

void MFileEditControl::Activate(IUINotify* notify)
{
    // A caller may pass no sink; the application's current one then serves, and with neither
    // nothing happens.
    if (!notify)
        notify = MUIApp::GetInstance().GetCurrentNotify();
    if (!notify)
        return;
    // The local keeps the path alive until Send has returned.
    const CString path = GetValueText();
    FileChooserRequest request;
    request.control = this;
    request.option = m_chooserValue;
    request.path = path;
    notify->Send<kFileChooserCommand>(&request);
}

void MFileEditControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    const MHtmlControl* field = GetField();
    MSkin* skin = MSkin::GetCurrent();
    MPen* pen = focused ? skin->GetFocusedCheckPen() : skin->GetControlFramePen();
    MBrush* brush = focused ? skin->GetInputFocusedBrush() : skin->GetInputEditingBrush();
    // Disabled overrides the focus fill, while the pen still shows the focus.
    if (field && field->IsDisabled())
        brush = skin->GetDisabledBrush();
    surface->DrawRoundRect(rect, 4, pen, brush, nullptr);
    surface->SelectFont(m_font);
    const CString value = GetValueText();
    if (!value.IsEmpty())
    {
        surface->SetTextColor(skin->GetControlTextColor());
        // The path may run to the right edge; the button is painted afterwards and covers its end.
        surface->DrawTextRun(value, value.GetLength(),
                             RECT{rect.left + 3, rect.top + 2, rect.right, rect.bottom}, 0);
    }
    SIZE label = {};
    if (m_font)
        m_font->MeasureText(label, kBrowseLabel, -1);
    // With rect.right at 200 and a label 60 wide, the fill spans 135 to 199, the outline 134 to
    // 200, and the label starts at 137. Without a font the label width is 0 and a strip of 4
    // pixels remains.
    RECT button = {rect.right - label.cx - 5, rect.top + 1, rect.right - 1, rect.bottom - 1};
    surface->FillRect(button, skin->GetBrowseButtonBrush(focused));
    button = RECT{button.left - 1, button.top - 1, button.right + 1, button.bottom + 1};
    surface->DrawRoundRect(button, 2, pen, skin->GetHollowBrush(), nullptr);
    surface->SetTextColor(skin->GetButtonTextColor(false));
    surface->DrawText(kBrowseLabel, RECT{button.left + 3, button.top + 2, button.right, button.bottom}, 0);
    if (focused)
        DrawFocusFrameAround(rect, surface);
}

void MFileEditControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" = \"%s\" chooser %d", EscapeLineEnds(GetValueText()), m_chooserValue);
}
