#pragma once

// Native dialogs that the user cancels, every one of them: for tests of listeners that never get an answer.

#include "shell/IShellDialogs.h"

namespace tovix::test
{

class CancelledDialogs : public IShellDialogs
{
public:
    bool EnterAddress(CString&) override { return false; }
    bool EnterText(const CString&, CString&) override { return false; }
    bool ChooseFromList(const ChoiceListRequest&, std::vector<BYTE>&) override { return false; }
    bool ChooseUploadFile(int, CString&) override { return false; }
    bool ChooseSavePath(const CString&, const CString&, CString&) override { return false; }
    bool PickFromClipboardList(CString&) override { return false; }
    void ManageClipboardList() override {}
};

} // namespace tovix::test
