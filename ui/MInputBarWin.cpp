/*
 * Runs a bar with a text field and, if a second label is given, a submit button. A submitted text
 * goes into the input history as typed; GuessText then makes it an address, which is opened
 * through MUIApp. Other commands are passed on to the field.
 */
#include "ui/MInputBarWin.h"

#include "ui/interfaces/WindowCommands.h"

#include "base/ServiceSlot.h"
#include "base/TextSearch.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "shell/interfaces/MEditBoxRequest.h"
#include "userdata/interfaces/IInputHistory.h"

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
    // A height of -1 asks for the default. The field's font is 10 less than the bar: in screen
    // modes 1 and 3 that is the normal font height plus 6, otherwise plus 2.
    const int height = barHeight == -1 ? DefaultBarHeight() : barHeight;
    m_field->SetFieldFont(MFont::Get(height - kFieldInset, 0));
    AddButton(zentlib::RefPtr<MBarBtn>::AddRef(m_field.Get()));
    if (secondLabel)
    {
        m_submit = zentlib::MakeRef<MBarBtn>();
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
    // A pen lifted where no button took it ends the editing.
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
    const CString text = argument ? CString(reinterpret_cast<LPCWSTR>(argument)) : CString();
    if (IInputHistory* history = ServiceSlot<IInputHistory>::Get())
        history->AddTypedUrl(text);
    const CString opened = GuessText(text);
    MUIApp& app = MUIApp::GetInstance();
    app.SendCommand(WindowCommand::kBack, 0);
    app.OpenUrl(opened.GetString());
    return 1;
}

int MInputBarWin::OnButtonClicked(MBarBtn* button)
{
    // Without a second label m_submit is null, so the null check keeps a null button from matching
    // it.
    if (button && button == m_submit.Get())
    {
        if (m_field->IsEditing())
            m_field->SetEditing(false);
        m_field->Submit();
    }
    return 0;
}
