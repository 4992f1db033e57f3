#pragma once

#include "localpages/kit/MLocalPage.h"

#include <memory>
#include <vector>

struct FileChooserRequest;
class MControl;
class MInputBarWin;
class MMenuItemList;

// The file manager ("ext:page:fileman") and the file chooser of command 0x170B: one row per folder entry,
// keyed by its full path. The manager opens, renames and deletes; the chooser answers the asker with
// command 0x170C. The folder last entered is kept in "FDP", where the next listing starts.
class MFileDlgPage : public MLocalPage
{
public:
    static constexpr int kManagerMode = 0;
    static constexpr int kSaveMode = 1;
    static constexpr int kSelectMode = 2;
    static constexpr const WCHAR* kBadNameText = u"Ошибка, такое имя уже есть!";

    MFileDlgPage() = default;
    explicit MFileDlgPage(const FileChooserRequest* request);

    int GetMode();
    void GetPath(CString& out);
    void SetPath(const CString& path);
    static bool SplitFolder(const CString& folder, CString& parent, CString& name);

    void BuildPage(MTypeSet* typesetter) override;
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

    // Save mode: the bar of the file name; null in the other modes.
    MInputBarWin* GetNameBar() const { return m_nameBar; }

    // The focused row's context menu, or null for none (the ".." row, the chooser).
    std::unique_ptr<MMenuItemList> BuildRowMenu();

private:
    void AddRows(MTypeSet* typesetter, const CString& folder);
    void EnterFolder(const CString& key, bool down);
    void AskRename(const CString& key);
    void Rename(const CString& key, const CString& name);
    void Delete(const CString& key);
    void Open(const CString& key);
    void Answer(const CString& path);
    // The save name in the session and the name bar.
    void SetName(const CString& name);
    // The listed folder and the name bar's text, a name that is one leaf only.
    void AnswerSave();
    bool IsLink(const CString& key) const;
    bool IsParentRow(const CString& key);

    // The links listed by the last build: renamed and deleted never, as their targets are not this folder's.
    std::vector<CString> m_links;
    // The file field that asked, handed back with the answer.
    MControl* m_control = nullptr;
    // Save mode: the bar of the file name, held by the page's zone list; null in the other modes.
    MInputBarWin* m_nameBar = nullptr;
};
