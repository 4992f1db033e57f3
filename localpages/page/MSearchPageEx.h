#pragma once

#include "localpages/kit/MLocalPage.h"

#include "net/services/CDLinkList.h"

class MTxtControl;

// The search form ("ext:page:search"): the search words, the recent ones as a choice list, and the engines
// of a content item as radio rows. Without "cdkey" the engines are the start-search ones, and a search
// makes the chosen one the user's engine and records the words; with "cdkey" the chosen engine's pattern
// is filled directly. Without engines the page says that none has come yet.
class MSearchPageEx : public MLocalPage
{
public:
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void LoadEngines();
    void AddEngineName(MTypeSet* typesetter);
    void AddRecentWords(MTypeSet* typesetter);
    void AddEngineRows(MTypeSet* typesetter);
    int Search();
    void SearchStartEngine(const CString& words);
    void SearchItemEngine(const CString& words);
    int ChangeEngine(const CString& text);
    int CopyRecentWord();

    CDLinkList m_engines;
    int m_chosen = 0;
    MTxtControl* m_nameLabel = nullptr;
};
