#pragma once

#include "contracts/CommandArgument.h"
#include "contracts/DownloadRequest.h"
#include "contracts/ICmdListener.h"

#include <memory>
#include <vector>

class IDownLoadCenter;
class IDownloadWindows;
class MDownTaskMT;
struct FileChooserAnswer;

// The download manager's listener in the shell's command chain (after the local-page loader, before the
// dialog listener): answers that are not pages and "ext:down:" texts become tasks of the centre, with the
// folder choice, the duplicate check and the finished prompts; it opens the download window and its pages.
// UI thread only: the loaders' and workers' commands reach it through the UI bridge.
class MDownLoadCmdListener : public ICmdListener
{
public:
    MDownLoadCmdListener();
    ~MDownLoadCmdListener() override;
    MDownLoadCmdListener(const MDownLoadCmdListener&) = delete;
    MDownLoadCmdListener& operator=(const MDownLoadCmdListener&) = delete;

    // "ext:down:newdown", "ext:down:detail:..." and "ext:down:add:NAME|URL"; -1 for any other text.
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

    // The folder downloads go to: the stored "DLP" (cleaned, with its trailing "\") or "\My Documents\".
    static CString DownloadFolder();

    static constexpr const WCHAR* kDuplicateText = u"Загрузка уже существует!";
    static constexpr const WCHAR* kFinishedText = u"%s Загрузка завершена!";
    static constexpr const WCHAR* kOpenQuestion = u"Загрузка завершена! Открыть?";
    static constexpr const WCHAR* kInstallQuestion = u"%s загрузка завершена, установить?";
    // NOTE: a download no user action started is asked about, naming the site and the file.
    static constexpr const WCHAR* kAutomaticQuestion = u"Сайт %s предлагает загрузить файл %s. Загрузить?";
    // NOTE: a file the phone does not open (installers, programs) is kept and the refusal told.
    static constexpr const WCHAR* kRefusedText = u"Этот файл нельзя открыть: %s";

private:
    struct Pending
    {
        int id;
        DownloadRequest request;
    };

    // A sink for the command: the one it came through, else the current window's.
    static IUINotify* SinkOf(IUINotify* notify);
    // Sends through the sink, or offers the command to this listener when there is no window.
    LRESULT Send(IUINotify* notify, UINT command, UINT_PTR argument);
    template <UINT Command> LRESULT Send(IUINotify* notify, CommandArgumentType<Command> value)
    {
        return Send(notify, Command, ArgumentFor<Command>(value));
    }
    LRESULT OnNewRequest(DownloadRequest& request, IUINotify* notify);
    // Whether the download may go on: asked when no user action started it.
    static bool ConfirmAutomatic(DownloadRequest& request);
    LRESULT AddDownload(DownloadRequest& request, IUINotify* notify);
    // Sets the target, or asks for it; false while the chooser is asking.
    bool ChooseTarget(DownloadRequest& request);
    LRESULT OnChooserAnswer(const FileChooserAnswer& answer, IUINotify* notify);
    void HandToPlayer(DownloadRequest& request, IUINotify* notify);
    void OpenDownloadWindow(IUINotify* notify);
    void OnStateChanged();
    void OnFinished(MDownTaskMT& task);
    void ReloadList();
    LRESULT AddFromText(const CString& argument, IUINotify* notify);
    static bool AnyDownloading(IDownLoadCenter& center);

    // Copies waiting for the file chooser's answer, each under its own number.
    std::vector<std::unique_ptr<Pending>> m_pending;
    int m_lastPendingId = 0;
};
