#pragma once

#include "contracts/ILocalPageControls.h"

#include "userdata/MFavoriteList.h"

class MMenuItemList;
struct FavoriteEditRequest;

// The favourites list a page embeds: the root, one folder or the recently opened links, with the page's
// menu, the "ext:script:" verbs and the commands on the focused row. Every change is stored at once and the
// host page rebuilt, which makes a new action that loads the list again; the view shown lives in the host
// session ("favroot").
class MFavScriptAction : public MSubLocalPage
{
public:
    MFavScriptAction(MPageSession* session, MQZPage* page) : MSubLocalPage(session, page) {}

    int BuildPage(MTypeSet* typesetter) override;
    // The verbs (1); -1 for a text that is none of them.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The context menu of the focused row and the edit page's result; -1 for other commands.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The item becomes the most recently opened one, and the list is stored.
    void MarkOpened(int index);
    // The context menu of the focused row; null for none or for the row of the recently opened links.
    std::unique_ptr<MMenuItemList> BuildRowMenu() const;

private:
    using Verb = void (MFavScriptAction::*)(const CString& argument, IUINotify* notify);
    struct VerbRow
    {
        const WCHAR* name;
        Verb run;
        // Does nothing in the recently opened view.
        bool notInRecentView;
    };
    static const VerbRow kVerbs[];

    CString GetView() const;
    bool IsRecentView() const;
    void SetView(const CString& view);
    // The integer key of the focused row, -1 for none; the item when it names one.
    int GetFocusedKey() const;
    MFavoriteItem* GetFocusedItem() const;
    void Store() const;

    void AddRow(MTypeSet* typesetter, const CString& title, const CString& command, IImageObject* icon,
                const CString& key) const;
    void AddLinkRow(MTypeSet* typesetter, int index, IImageObject* icon, const CString& key) const;
    void AddRecentRows(MTypeSet* typesetter, IImageObject* link) const;
    void AddListRows(MTypeSet* typesetter, IImageObject* link, IImageObject* folder) const;
    void AddMenu(MTypeSet* typesetter) const;

    void OnLastView(const CString& argument, IUINotify* notify);
    void OnGo(const CString& argument, IUINotify* notify);
    void OnClickUrl(const CString& argument, IUINotify* notify);
    void OnOpenInBackground(const CString& argument, IUINotify* notify);
    void OnDelete(const CString& argument, IUINotify* notify);
    void OnDeleteAll(const CString& argument, IUINotify* notify);
    void OnMoveTo(const CString& argument, IUINotify* notify);
    void OnNewLink(const CString& argument, IUINotify* notify);
    void OnNewFolder(const CString& argument, IUINotify* notify);
    void OnEdit(const CString& argument, IUINotify* notify);
    void OnMoveUp(const CString& argument, IUINotify* notify);
    void OnMoveDown(const CString& argument, IUINotify* notify);
    void OnSortByName(const CString& argument, IUINotify* notify);
    void OnSortByNameReverse(const CString& argument, IUINotify* notify);
    void OnSync(const CString& argument, IUINotify* notify);
    void OnSaveAs(const CString& argument, IUINotify* notify);
    void OnLoadFrom(const CString& argument, IUINotify* notify);
    void OnLoadSystem(const CString& argument, IUINotify* notify);

    // The open text of a "clickurl" argument ("index=open text"), after the address replacement rules: marks
    // the item opened; false when a part is missing.
    bool OpenClicked(const CString& argument, CString& openText);
    void SwapWithNeighbour(bool forward);
    // Only a titled link with an address, or a titled folder without one, of a known mode is stored.
    void ApplyEdit(const FavoriteEditRequest& request);
    // The item at the index takes the edit when it is of the edit's kind; false otherwise.
    bool EditStored(int index, const MFavoriteItem& edited);
    // Ids 5 down to 1 for the five most recently opened items, 0 for the others.
    void Renumber();
    // Sends the file chooser request and waits for its answer as the path verb.
    void AskForFile(bool save, IUINotify* notify);
    // A path verb is taken once, as the answer of the chooser this action opened.
    bool TakeChosenPath(bool save);

    MFavoriteList m_list;
    // The chooser asked for and not answered yet: 1 save, 0 open, -1 none.
    int m_pendingChooser = -1;
};
