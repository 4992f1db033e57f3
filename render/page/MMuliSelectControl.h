#pragma once

#include "render/page/MControl.h"

class MFont;
class MHtmlSelect;

// A multiple select shown as a list box of all its options, the selected ones highlighted. Activating it asks
// the window for the multiple-choice list (command 0x1709).
class MMuliSelectControl : public MControl
{
public:
    // Takes over the select field (may be null); the font is not owned.
    MMuliSelectControl(std::unique_ptr<MHtmlSelect> select, MFont* font);

    int GetKind() const override { return kSelect; }
    // Width -1 (the line width); height: a row of the font height and 1 per option, and 4.
    void GetPreferredSize(SIZE& out) const override;
    // The framed box with a row per option, as many as fit in the rectangle.
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // The multiple-choice request with the field's id string; nothing without a field.
    void Activate(IUINotify* notify) override;
    CString GetValueText() const override;
    // As a drop-down select's.
    void DumpDetails(CString& out) const override;

    MHtmlSelect* GetSelect() const;

private:
    MFont* m_font;
};
