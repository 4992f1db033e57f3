/*
 * Joins a text field and an optional submit button into a bar and passes on what is submitted.
 * Enter in the field and a tap on the button both lead to MEditBarBtn::Submit, whose kSubmitted
 * command is handled in OnCommand: the text is recorded, the page closed and the new address
 * opened.
 */
#include "ui/bar/MInputBarWin.h"

#include "contracts/WindowCommands.h"

#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "base/text/TextSearch.h"
#include "contracts/IInputHistory.h"
#include "contracts/MEditBoxRequest.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

namespace
{

constexpr int kFieldInset = 10;

int DefaultBarHeight()
{
    MUIApp& app = MUIApp::GetInstance();
    const int mode = app.GetScreenMode();
    return app.GetNormalFontHeight() + (mode == 1 || mode == 3 ? 16 : 12);
}

} // namespace

MInputBarWin::MInputBarWin(LPCWSTR secondLabel, int barHeight)
    : m_field(zentlib::MakeRef<MEditBarBtn>(this, 0))
{
    const int height = barHeight == -1 ? DefaultBarHeight() : barHeight;
    // The field's size adds 10 to its font height, so the inset fits it to the bar: a 36-pixel bar
    // asks for a 26-pixel font, and 26 + 10 is 36 again.
    m_field->SetFieldFont(MFont::Get(height - kFieldInset, 0));
    AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_field.Get()));
    if (secondLabel)
    {
        m_submit = zentlib::MakeRef<MBarBtn>();
        // Without a command or name the button's Activate does nothing; the tap takes effect in
        // OnButtonClicked.
        m_submit->Init(secondLabel, nullptr, -1, nullptr);
        AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_submit.Get()));
    }
    UpdateBarSize();
}

void MInputBarWin::SetText(LPCWSTR text)
{
    m_field->SetText(text);
    Invalidate(false);
}

int MInputBarWin::OnPenUp(POINT point, IUINotify* notify)
{
    const int taken = MButtonBarWin::OnPenUp(point, notify);
    if (!taken && m_field->IsEditing())
        m_field->SetEditing(false);
    return taken;
}

CString MInputBarWin::GuessText(const CString& text)
{
    // NOTE: only a text that begins with "ext:" is a command text; a search such as "what is ext:" is
    // guessed like any other typed text
    return StartsWith(text, u"ext:") ? text : CString(u"ext:go:guess:") + text;
}

LRESULT MInputBarWin::OnCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command != EditBoxCommand::kSubmitted)
        return m_field->OnCommand(command, argument);
    const WCHAR* submitted = ArgumentOf<EditBoxCommand::kSubmitted>(argument);
    // Copied first, as closing the page below may destroy this bar and the label the pointer leads
    // into; from kBack on only locals are used.
    const CString text = submitted ? CString(submitted) : CString();
    if (IInputHistory* history = ServiceSlot<IInputHistory>::Get())
        history->AddTypedUrl(text);
    const CString opened = GuessText(text);
    MUIBridge& bridge = MUIBridge::GetInstance();
    bridge.SendCommand(WindowCommand::kBack, 0);
    bridge.OpenUrl(opened.GetString());
    return 1;
}

int MInputBarWin::OnButtonClicked(MBarBtn* button)
{
    if (button && button == m_submit.Get())
    {
        if (m_field->IsEditing())
            m_field->SetEditing(false);
        m_field->Submit();
    }
    // 0 lets the pen-up go on to Activate, which is how a tap on the field opens its box.
    return 0;
}
