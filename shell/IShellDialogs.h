#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

struct ChoiceListRequest;

// The native dialogs that answer with a value, run modally over the main view: the address entry, the
// choice list, the two file choosers and the clipboard list. Each answers false when the user cancelled.
class IShellDialogs
{
public:
    virtual ~IShellDialogs() = default;

    virtual bool EnterAddress(CString& out) = 0;
    // The text input dialog, starting with the text.
    virtual bool EnterText(const CString& initial, CString& out) = 0;
    // One flag an option of the request (1: chosen).
    virtual bool ChooseFromList(const ChoiceListRequest& request, std::vector<BYTE>& flags) = 0;
    // A file to upload, starting in the folder last uploaded from (the download folder at first); with a
    // positive maxBytes (the size warning) a file above 300 KB is asked about.
    virtual bool ChooseUploadFile(int maxBytes, CString& out) = 0;
    // Where to save: a folder and the suggested file name.
    virtual bool ChooseSavePath(const CString& folder, const CString& name, CString& out) = 0;
    // The clipboard list: an entry picked, or the entries browsed and edited (no answer).
    virtual bool PickFromClipboardList(CString& out) = 0;
    virtual void ManageClipboardList() = 0;
};
