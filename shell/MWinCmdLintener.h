#pragma once

#include "contracts/ICmdListener.h"

class IShellDialogs;
struct ChoiceListRequest;
struct FileChooserRequest;

// The native dialogs that return a value: the address entry runs the text it gives, the choice list writes
// the choice into its select field, and the file chooser gives its path to the asking file field or sends it
// back as the request says. UI thread.
class MWinCmdLintener : public ICmdListener
{
public:
    // The dialogs (not owned) outlive the listener.
    explicit MWinCmdLintener(IShellDialogs& dialogs) : m_dialogs(dialogs) {}

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

private:
    LRESULT EnterAddress(IUINotify* notify);
    LRESULT ChooseFromList(const ChoiceListRequest& request, IUINotify* notify);
    LRESULT ChooseFile(const FileChooserRequest& request, IUINotify* notify);
    void ChooseSavePath(const FileChooserRequest& request, IUINotify* notify);

    IShellDialogs& m_dialogs;
};
