#pragma once

#include "platform/mfc/CDialog.h"
#include "shell/dialogs/CListCtrlEx.h"
#include "shell/dialogs/MCopyListModel.h"
#include "shell/dialogs/MDlgAssister.h"
#include "shell/dialogs/TapAndHold.h"

// The clipboard list dialog: the recent copies and then the marked phrases as numbered two-line rows. In
// pick mode a tapped or confirmed row ends the dialog with its text (IDOK, GetResult); in manage mode it is
// opened for editing. The menu edits, deletes, adds, marks, unmarks and copies rows to the system clipboard,
// each change saved at once.
class CCopyList : public CDialog
{
public:
    static constexpr UINT kTemplate = 121;
    static constexpr UINT kMenuBar = 110;
    static constexpr int kList = 314;
    // Menu commands.
    static constexpr UINT kEdit = 290;
    static constexpr UINT kDelete = 282;
    static constexpr UINT kDeleteAll = 283;
    static constexpr UINT kNewEntry = 429;
    static constexpr UINT kMark = 430;
    static constexpr UINT kUnmark = 436;
    static constexpr UINT kCopyToSystem = 284;
    static constexpr UINT kBack = 156;
    static constexpr UINT kPick = 155;

    CCopyList(CWnd* parent, bool manageMode);

    // Runs the dialog in pick mode: true and the picked text, or false when the user picked none.
    static bool Pick(CWnd* parent, CString& picked);

    const CString& GetResult() const { return m_result; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    static void RegisterResources();
    void FillList();
    // After a change: the list filled again with the row selected and shown (nothing when row is -1).
    void ShowRow(int row);
    int SelectedRow() const;
    void OnPick();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void OnNewEntry();
    void OnCopyToSystem();
    // A screen point over the list: the row under it is selected and the row commands open there.
    void OnContextMenu(POINT point);
    // The text edited in the text input dialog; false when cancelled.
    bool EditText(CString& text);

    MDlgAssister m_assistant;
    MCopyListModel m_model;
    CListCtrlEx m_list;
    CString m_result;
    bool m_manageMode;
    int m_currentRow = 0;
    TapAndHoldFilter m_holds;
};
