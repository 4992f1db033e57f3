#pragma once

#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MEditBarBtn.h"

// The text-entry strip that local pages put at their foot or top (the address input page, the file manager):
// a text field and an optional labelled button that submits it. A submitted text is remembered as a typed
// address and opened in place of the page that holds the bar. Docked at the bottom when made. UI thread only.
class MInputBarWin : public MButtonBarWin
{
public:
    // secondLabel: the submit button's label, null for none. barHeight: -1 for the normal font height + 16
    // in screen modes 1 and 3, else + 12. The field's font is barHeight - 10 pixels high.
    MInputBarWin(LPCWSTR secondLabel, int barHeight);

    // The bar's pen up; a pen lifted outside it ends the field's editing.
    int OnPenUp(POINT point, IUINotify* notify) override;
    // A submitted text (EditBoxCommand::kSubmitted): remembered, opened as a guess unless it is a command
    // text, after the page is closed; 1. Anything else is the field's.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The submit button ends the editing and submits the field; answers 0.
    int OnButtonClicked(MBarBtn* button) override;
    LPCWSTR GetClassName() const override { return u"MInputBarWin"; }

    void SetText(LPCWSTR text);
    CString GetText() const { return m_field->GetText(); }
    MEditBarBtn* GetField() const { return m_field.Get(); }
    // The text the bar opens for a submitted one: "ext:go:guess:" in front of all but command texts.
    static CString GuessText(const CString& text);

private:
    zentlib::RefPtr<MEditBarBtn> m_field;
    zentlib::RefPtr<MBarBtn> m_submit;
};
