#pragma once

#include "render/page/MControl.h"

class MFont;

// A push button: a form's submit, reset, image or plain button (with a field), or a button of the program's
// own pages that runs a command text (without one).
class MButtonControl : public MControl
{
public:
    // An empty command text; the font is the typesetter's and not owned.
    MButtonControl(const CString& label, MFont* font);

    int GetKind() const override { return kButton; }
    // The label's extent, 12 wider and 4 taller.
    void GetPreferredSize(SIZE& out) const override;
    // The label.
    CString GetValueText() const override { return m_label; }
    // Without a field: the command text runs, or without one the form returns to its defaults. A reset field
    // without client action in a form: the form returns to its defaults. Otherwise the field, marked
    // activated and checked for the time being, sends its client-action text.
    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    const CString& GetLabel() const { return m_label; }
    void SetLabel(const CString& label) { m_label = label; }
    const CString& GetCommandText() const { return m_command; }
    void SetCommandText(const CString& command) { m_command = command; }
    MFont* GetFont() const { return m_font; }

private:
    MFont* m_font;
    CString m_command;
    CString m_label;
};
