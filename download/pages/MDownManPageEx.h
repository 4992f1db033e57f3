#pragma once

#include "download/pages/MDownItemStyle.h"
#include "localpages/kit/MLocalPage.h"

#include <memory>

class IDownLoadCenter;
class IDownTaskInfo;
class MMenuItemList;

// The download manager page, the page of the download window: the centre's tasks in two collapsible
// sections, the unfinished ones in list order and the finished ones newest first, one row a task. Everything
// done to tasks is a verb of this page, reached through its menus. The show mode is the session value
// "showmodetype"; task verbs find their task again through the focused row, never keeping one across builds.
// NOTE: no text deletes or restarts a task by its id: the page's server content may navigate, never delete.
// UI thread only.
class MDownManPageEx : public MLocalPage
{
public:
    static constexpr const WCHAR* kShowModeKey = u"showmodetype";
    static constexpr const WCHAR* kBothClosed = u"ShowMode1";
    static constexpr const WCHAR* kUnfinishedOpen = u"ShowMode2";
    static constexpr const WCHAR* kFinishedOpen = u"ShowMode3";

    static constexpr const WCHAR* kStopQuestion =
        u"Документ не поддерживает HTTP, возможно зависание при загрузке, продолжить?";
    static constexpr const WCHAR* kRenameUnfinishedText = u"Невозможно переименовать до окончания загрузки!";
    static constexpr const WCHAR* kNotFinishedText = u"Не закончено, подождите.";
    static constexpr const WCHAR* kFileMissingQuestion = u"Файл не найден, загрузить снова?";
    static constexpr const WCHAR* kInstallQuestion = u"Выбран %s файл,установить?";
    // NOTE: a file is opened only once the user said so; the question names it.
    static constexpr const WCHAR* kOpenQuestion = u"Открыть файл %s?";
    static constexpr const WCHAR* kRefusedText = u"Этот файл нельзя открыть: %s";

    // The centre of the download manager (not owned); the show mode from what it holds.
    explicit MDownManPageEx(IDownLoadCenter* center);
    ~MDownManPageEx() override;

    void OnBeforeCreate() override;
    void BuildPage(MTypeSet* typesetter) override;
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The page menu (0xA22) and the context menu of the focused row (0xA1E), handed over in the argument's
    // PageMenuRequest.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    int DoEvent(int event, IUINotify* notify) override { return 1; }

    CString GetShowMode();
    int GetFocusIndex() const { return m_focusIndex; }

private:
    struct Counts
    {
        int finished = 0;
        int unfinished = 0;
        int running = 0;
    };
    struct FocusedTask
    {
        IDownTaskInfo* task = nullptr;
        int index = -1;
    };
    using Verb = int (MDownManPageEx::*)(const CString& argument, IUINotify* notify);
    using TaskVerb = int (MDownManPageEx::*)(const FocusedTask& focused, const CString& argument,
                                             IUINotify* notify);

    Counts Count() const;
    void SetShowMode(const WCHAR* mode);
    bool IsShowMode(const WCHAR* mode);
    // Mode -1, with the view kept or not.
    void Rebuild(bool keepView);
    void ShowSection(const WCHAR* mode, int focus);
    IUINotify* Sink(IUINotify* notify) const;
    // The task of the focused row, or none.
    FocusedTask GetFocusedTask();
    void AddSections(MTypeSet* typesetter);
    void AddRows(MTypeSet* typesetter, bool finished);
    void AddServerContent(MTypeSet* typesetter);

    // Verbs that need no task.
    int Back(const CString&, IUINotify* notify);
    int Switch(const CString&, IUINotify*);
    int ShowUnfinished(const CString&, IUINotify*);
    int ShowFinished(const CString&, IUINotify*);
    int Open(const CString&, IUINotify* notify);
    int NewPage(const CString& argument, IUINotify*);
    int StatesChanged(const CString&, IUINotify*);
    int ReloadList(const CString& argument, IUINotify*);
    int NewDownload(const CString&, IUINotify* notify);
    int DownloadSettings(const CString&, IUINotify* notify);
    int Select(const CString&, IUINotify* notify);
    int MouseClick(const CString& argument, IUINotify* notify);
    int DeleteFinished(const CString&, IUINotify* notify);
    // The context menu at a page point.
    int ContextMenuAt(POINT pagePoint, IUINotify* notify);
    void ApplyConcurrentLimit();

    // Verbs of the focused task.
    int Start(const FocusedTask& focused, const CString&, IUINotify* notify);
    int Stop(const FocusedTask& focused, const CString&, IUINotify* notify);
    int DeleteTask(const FocusedTask& focused, const CString&, IUINotify* notify);
    int RestartTask(const FocusedTask& focused, const CString&, IUINotify* notify);
    int Rename(const FocusedTask& focused, const CString& argument, IUINotify* notify);
    int Detail(const FocusedTask& focused, const CString&, IUINotify* notify);
    int StartAll(const FocusedTask&, const CString&, IUINotify*);
    int StopAll(const FocusedTask&, const CString&, IUINotify*);
    int MoveUp(const FocusedTask& focused, const CString&, IUINotify* notify);
    int MoveDown(const FocusedTask& focused, const CString&, IUINotify* notify);
    int SearchError(const FocusedTask& focused, const CString&, IUINotify* notify);
    int OpenFolder(const FocusedTask& focused, const CString&, IUINotify* notify);
    int OpenFile(const FocusedTask& focused, const CString&, IUINotify* notify);
    void Move(const FocusedTask& focused, bool up, IUINotify* notify);
    // Restarted when it needs a fresh start, else resumed.
    void StartOrResume(int index);
    bool NeedsFreshStart(IDownTaskInfo* task) const;
    // The choice of the three buttons asked through the sink: the index chosen, or -1.
    int AskChoice(const WCHAR* const labels[3], IUINotify* notify);

    // Menus.
    std::unique_ptr<MMenuItemList> PageMenu();
    // Null: no menu of the mode.
    std::unique_ptr<MMenuItemList> TaskMenu(IDownTaskInfo& task);
    std::unique_ptr<MMenuItemList> ContextMenu(IDownTaskInfo& task);
    static CString SearchText(IDownTaskInfo& task, bool searchError);

    int m_focusIndex = 0;
    IDownLoadCenter* m_center;
    MDownItemStyle m_normalStyle{false};
    MDownItemStyle m_boldStyle{true};
};
