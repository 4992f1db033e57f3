#pragma once

#include "render/page/MControl.h"

class MFont;

// A check box or a radio button (field type 2 or 3).
class MCheckControl : public MControl
{
public:
    // The font is the typesetter's and not owned.
    explicit MCheckControl(MFont* font);

    int GetKind() const override { return kCheck; }
    // A square of the font height.
    void GetPreferredSize(SIZE& out) const override;
    // Nothing without a field or for a disabled one. A radio in a form checks itself and unchecks the others
    // of its name; a radio without a form keeps its state; a check box toggles. Then the client action, when
    // the field has it.
    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

private:
    MFont* m_font;
};
