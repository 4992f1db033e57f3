/*
 * Runs the shell's dialogs on behalf of callers that know just the interface. A dialog that
 * returns a result lives on the stack for one DoModal call, and its result is copied out after
 * IDOK, so a cancelled dialog leaves the caller's output as it was. Both path choosers share
 * ChoosePath, and the clipboard list serves as a dialog of its own and as the picker inside the
 * text input.
 */
#include "shell/dialogs/MShellDialogs.h"

#include "base/store/MDataBase.h"
#include "contracts/DownloadRequest.h"
#include "shell/dialogs/CCopyList.h"
#include "shell/dialogs/CGetFileNameDlgX.h"
#include "shell/dialogs/CInputUrlEx.h"
#include "shell/dialogs/CSelectListDlg.h"
#include "shell/dialogs/MInputBox.h"

namespace
{

bool ChoosePath(MFileChooserModel::Mode mode, const CString& path, int sizeWarning, CString& out)
{
    CGetFileNameDlgX dialog(nullptr, mode, path, sizeWarning);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetResultPath(out);
    return true;
}

} // namespace

bool MShellDialogs::EnterAddress(CString& out)
{
    CInputUrlEx dialog(nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    out = dialog.GetText();
    return true;
}

bool MShellDialogs::EnterText(const CString& initial, CString& out)
{
    // The dialog edits this copy, which is declared first so that it outlives the dialog.
    CString text = initial;
    MInputBox dialog(&text, nullptr, true);
    dialog.SetClipboardListPicker([](CString& picked) { return CCopyList::Pick(nullptr, picked); });
    if (dialog.DoModal() != IDOK)
        return false;
    out = text;
    return true;
}

bool MShellDialogs::ChooseFromList(const ChoiceListRequest& request, std::vector<BYTE>& flags)
{
    CSelectListDlg dialog(request, nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetResults(flags);
    return true;
}

bool MShellDialogs::ChooseUploadFile(int maxBytes, CString& out)
{
    MRegEditer* root = MDataBase::GetInstance()->GetRegEditer();
    CString start;
    if (!root->GetString(DownloadFolderSetting::kUploadValue, start))
        start = DownloadFolderSetting::kDefault;
    if (!ChoosePath(MFileChooserModel::Mode::Open, start, maxBytes, out))
        return false;
    // Keeps the folder with its closing backslash: for "\Docs\a.txt" the last one is at 5, so
    // Left(6) gives "\Docs\". A path without any gives an empty text.
    root->SetString(DownloadFolderSetting::kUploadValue, out.Left(out.ReverseFind(u'\\') + 1).GetString());
    return true;
}

bool MShellDialogs::ChooseSavePath(const CString& folder, const CString& name, CString& out)
{
    // Joined without a separator, so the folder has to end with its own backslash.
    return ChoosePath(MFileChooserModel::Mode::Save, folder + name, 0, out);
}

bool MShellDialogs::PickFromClipboardList(CString& out)
{
    return CCopyList::Pick(nullptr, out);
}

void MShellDialogs::ManageClipboardList()
{
    CCopyList dialog(nullptr, true);
    dialog.DoModal();
}
