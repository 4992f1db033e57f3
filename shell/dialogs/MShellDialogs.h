#pragma once

#include "shell/IShellDialogs.h"

// The shell's answering dialogs, run modally over the main window: the address entry, the text input, the
// choice list, the file chooser in its two modes and the clipboard list.
class MShellDialogs : public IShellDialogs
{
public:
    bool EnterAddress(CString& out) override;
    bool EnterText(const CString& initial, CString& out) override;
    bool ChooseFromList(const ChoiceListRequest& request, std::vector<BYTE>& flags) override;
    bool ChooseUploadFile(int maxBytes, CString& out) override;
    bool ChooseSavePath(const CString& folder, const CString& name, CString& out) override;
    bool PickFromClipboardList(CString& out) override;
    void ManageClipboardList() override;
};
