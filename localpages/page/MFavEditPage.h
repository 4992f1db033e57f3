#pragma once

#include "localpages/kit/MLocalPage.h"

struct FavoriteEditRequest;

// The form that enters or changes one favourite: a link (title, address, folder) or a folder (title). It has
// no page name: the loader makes it for a favourite edit request. On "ext:script:ok" it checks the input,
// settles a clash of a new item with a stored one, goes back and hands the result to the page below.
class MFavEditPage : public MLocalPage
{
public:
    enum Mode
    {
        kNewLink = 0,
        kEditLink = 1,
        kNewFolder = 2,
        kEditFolder = 3
    };

    // Null texts leave their fields empty.
    void SetRequest(const FavoriteEditRequest& request);
    // "ext:script:ok" confirms (1); -1 for everything else.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    bool IsLinkMode() const { return m_mode == kNewLink || m_mode == kEditLink; }
    void AddFolderChoice(MTypeSet* typesetter) const;
    CString ReadField(const WCHAR* name) const;
    // The name and address are filled as the mode needs; else the message, and false.
    bool CheckInput(const CString& name, const CString& url) const;
    // For a new item: false when the user keeps the stored item of that name; the stored one goes on a yes.
    bool SettleClash(const CString& name, const CString& folder) const;
    void Confirm(IUINotify* notify);

    CString m_title;
    CString m_url;
    CString m_folder;
    int m_index = 0;
    int m_mode = kNewLink;
    BYTE m_direct = 0;
};
