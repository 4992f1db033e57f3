#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CStatic.h"
#include "shell/dialogs/MFileChooserModel.h"
#include "shell/dialogs/TapAndHold.h"

// The program's own file and folder chooser: one folder at a time (folders first, then files with their
// sizes), navigated by its rows and "..". In open mode it answers an existing file; in save mode a folder and
// a typed file name (with the questions of MFileChooserModel). IDOK when a path was chosen.
class CGetFileNameDlgX : public CDialog
{
public:
    static constexpr UINT kTemplate = 141;
    static constexpr int kList = 131;
    static constexpr int kNameEdit = 423;
    static constexpr int kLabel = 424;

    // sizeWarning: in open mode, above zero files over 300k are asked about.
    CGetFileNameDlgX(CWnd* parent, MFileChooserModel::Mode mode, const CString& path, int sizeWarning);

    // The chosen path; its folder is where a later chooser given a bare name starts.
    void GetResultPath(CString& out) const { m_model.GetResultPath(out); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterResources();
    void OnSize(int width, int height);
    void ShowRows();
    MFileChooserModel::Focus FocusedPart() const;
    bool IsSaveMode() const { return m_mode == MFileChooserModel::Mode::Save; }

    MFileChooserModel::Mode m_mode;
    MFileChooserModel m_model;
    CListCtrl m_list;
    CEdit m_nameEdit;
    CStatic m_label;
    TapAndHoldFilter m_holds;
};
