#pragma once

#include "shell/dialogs/MDlgAssister.h"

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CString.h"
#include "shell/dialogs/TapAndHold.h"

#include <functional>
#include <memory>
#include <optional>

// The text input dialog: one text in a multi-line edit over the whole dialog. OK (the "Ok" soft key, or
// "Сохранить" in the menu when a variant text was given) gives the caller the text; an empty text is refused
// with a message unless empty texts are allowed. The menu copies (the selection, or the whole text) to the
// clipboard lists, pastes an entry the clipboard list dialog picks, and cuts. Escape does not close it: only
// its menu does.
class MInputBox : public CDialog
{
public:
    // Picks a text from the clipboard list dialog; false when the user picked none.
    using ClipboardListPicker = std::function<bool(CString& picked)>;

    // `text` is read at the start and written on OK only; it must outlive the dialog.
    MInputBox(CString* text, const WCHAR* variantText, bool emptyAllowed, CWnd* parent = nullptr);

    // What "Вставить" runs; without one it does nothing.
    void SetClipboardListPicker(ClipboardListPicker picker) { m_picker = std::move(picker); }

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCopy();
    void OnPasteFromList();
    void OnContextMenu(POINT point);

    std::unique_ptr<MDlgAssister> m_assistant;
    bool m_emptyAllowed;
    CString* m_text;
    std::optional<CString> m_variantText;
    CEdit m_edit;
    ClipboardListPicker m_picker;
    TapAndHoldFilter m_holds;
};
