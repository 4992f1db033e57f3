#pragma once

#include "localpages/kit/MLocalPage.h"

class MHtmlControl;

// The settings page ("ext:page:sysset"): a form over the settings record, the download folder and the
// default-browser registration. "ok" saves and leaves, "reset" restores the standard settings, "clear"
// clears every setting and private data; leaving otherwise discards the form. A page opened from the
// download manager ("godownset") returns there.
class MSysSetPageEx : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void Save();
    void Restore();
    void Clear();
    void Leave(const WCHAR* reloadVerb);
    bool FromDownloads();
    // The "se" radios: the storage prefix of the "dlp" folder follows the checked radio.
    void SwitchStorage(const CString& handle);
    MHtmlControl* Field(const WCHAR* id);
    int SelectedIndex(const WCHAR* id, int fallback);
    // The selected index once the user changed the select; else the stored value, which may be one the
    // select does not offer.
    int ChangedIndex(const WCHAR* id, int stored);
    bool IsChecked(const WCHAR* id);
};
