#pragma once

#include "platform/mfc/CComboBox.h"

class MHtmlSelect;
class MSelectControl;

// The native drop-down list of a single select, opened over the select's control while it is edited. It
// lives from the select control's paint that makes it until the control closes it (MSelectControl::
// ClosePopup); closing the list ends the editing, which deletes it.
class CCSelect : public CComboBox
{
public:
    // No control yet: the select control sets itself right after construction.
    explicit CCSelect(MHtmlSelect* select);

    void SetSelectControl(MSelectControl* control) { m_control = control; }
    MSelectControl* GetSelectControl() const { return m_control; }

    // The release of Esc or of the right soft key closes the list (and is taken); every other message goes
    // on.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    // Its own notifications: a choice (CBN_SELENDOK) is selected in the field and handed to the control; the
    // list closing (CBN_CLOSEUP) ends the control's editing. Changes of the selection while the list is open
    // change nothing. None reaches the parent.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnSelEndOk();
    void OnCloseUp();

    MHtmlSelect* m_select;
    MSelectControl* m_control = nullptr;
};
