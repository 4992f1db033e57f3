#pragma once

#include "platform/mfc/CButton.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CFont.h"
#include "render/gfx/IImageObject.h"
#include "shell/dialogs/CEditEx.h"
#include "shell/dialogs/CListCtrlEx.h"
#include "shell/dialogs/MDlgAssister.h"
#include "shell/dialogs/MInputUrlModel.h"
#include "shell/dialogs/TapAndHold.h"

#include <memory>

// The address entry dialog: an edit for the address in a band at the top, with a drawn OK button, and under
// it the list of suggestions (typed addresses, history, favourites and typing hints) that follows the typing.
// IDOK when an address was confirmed (GetText); the address is recorded as the newest typed one.
class CInputUrlEx : public CDialog
{
public:
    static constexpr UINT kTemplate = 431;
    static constexpr UINT kMenuBar = 382;
    static constexpr int kList = 129;
    static constexpr int kEdit = 130;
    static constexpr int kButton = 432;
    // Menu commands.
    static constexpr UINT kConfirm = 295;
    static constexpr UINT kOpenInNewWindow = 300;
    static constexpr UINT kBack = 293;
    static constexpr UINT kClear = 151;

    explicit CInputUrlEx(CWnd* parent);

    const CString& GetText() const { return m_text; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterResources();
    int BandHeight() const;
    void OnSize(int width, int height);
    void OnPaint();
    void OnPen(UINT message, POINT point);
    void OnTextChanged();
    void RefreshList(const CString& text);
    void AdjustColumn();
    void ApplySuggestion();
    void OnConfirm();
    void OnOpenInNewWindow();
    void OnCopy();
    void OnPasteFromList();
    void CopySelection();
    void OnClearHistory();
    // Keys while the list or the edit has the focus: TRUE when taken.
    BOOL OnListKey(UINT key);
    BOOL OnEditKey(UINT key);
    void FocusEditAtEnd();
    void SelectRow(int row);
    CString EditText() const;

    MDlgAssister m_assistant;
    MInputUrlModel m_model;
    CFont m_editFont;
    CListCtrlEx m_list;
    CEditEx m_edit;
    CButton m_button;
    RECT m_buttonRect = {};
    std::unique_ptr<IImageObject> m_buttonImage;
    bool m_pressed = false;
    CString m_text;
    TapAndHoldFilter m_holds;
};
