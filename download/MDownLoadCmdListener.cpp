/*
 * Turns "ext:down:" texts and download commands into tasks of the centre, and gives the prompts
 * when one finishes. The paths meet in the large-download command: an "add" text, a new request
 * that is not a player video and a file chooser's answer are all sent on through Send, so that
 * AddDownload checks each of them afresh. A request that needs a place from the user is parked as
 * a copy in m_pending until the answer with its id sends it round again. Windows and pages are
 * reached through the IDownloadWindows slot, which may be empty, so its users test it first.
 */
#include "contracts/ShellCommands.h"
#include "download/MDownLoadCmdListener.h"

#include "base/thread/MUIBridge.h"
#include "base/url/ExtUrlParts.h"
#include "base/stream/FileUtil.h"
#include "base/store/MDataBase.h"
#include "base/thread/MRefThread.h"
#include "base/thread/RefPtr.h"
#include "base/text/TextSearch.h"
#include "base/store/UserSettings.h"
#include "base/store/WorkFolders.h"
#include "contracts/BridgeCommand.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "device/PhoneHandOff.h"
#include "download/DownloadDescriptors.h"
#include "download/IDownloadWindows.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "net/http/DownloadUrl.h"
#include "net/http/MURL.h"
#include "net/services/MFileDownloader.h"
#include "render/gfx/MUIApp.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kPrefix = u"ext:down:";
constexpr const WCHAR* kPlayerPrefix = u"ext:qz:qzlive:";
constexpr const WCHAR* kWindowName = u"down";
constexpr const WCHAR* kReloadList = u"ext:script:reloadlist";
constexpr const WCHAR* kStatesChanged = u"ext:script:downstateschange";

// A registered centre goes first; the process's own is asked for, and so made if need be, only
// when the slot is empty.
IDownLoadCenter& Center()
{
    IDownLoadCenter* center = ServiceSlot<IDownLoadCenter>::Get();
    return center ? *center : *MDownLoadCenterMT::GetInstance();
}

IDownloadWindows* Windows()
{
    return ServiceSlot<IDownloadWindows>::Get();
}

// The media player's streamed video, fetched into the temporary folder off the UI thread and then handed
// to the player by the command router.
class PlayerFetchThread : public zentlib::MRefThread
{
public:
    // The texts are kept as the thread's own copies: the request they come from belongs to the
    // sender and may be gone before Run reads them.
    PlayerFetchThread(const CString& url, const CString& referrer, const CString& path)
        : m_url(url), m_referrer(referrer), m_path(path)
    {
    }

    int Run() override
    {
        MFileDownloader downloader;
        downloader.Init(m_url, m_referrer, m_path);
        // A failed or cancelled fetch ends quietly, so the player is never given the path of a
        // file that did not arrive. The address goes through the UI bridge because this runs on
        // the fetch thread.
        if (downloader.Download() && !downloader.IsCancelled())
            MUIBridge::GetInstance().OpenUrl(kPlayerPrefix + m_path);
        return 0;
    }

private:
    CString m_url;
    CString m_referrer;
    CString m_path;
};

int AfterDownloadSetting()
{
    // The value is copied out under the settings' lock, which is released on return, so no prompt
    // is shown while it is held.
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    return settings->afterDownload;
}

bool AsksBeforeDownload()
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    // Only the value 1 asks; with any other number ChooseTarget takes the suggested path without a
    // question.
    return settings->beforeDownload == 1;
}

bool AskYesNo(const CString& question)
{
    return CenteredMessageBox(question, nullptr, kMessageBoxYesNo) == kMessageBoxAnswerYes;
}

// Hands the file to the phone's opener; a type it refuses is told, and the file stays.
void OpenFile(const CString& path, const CString& name)
{
    if (OpenWithShell(path, true))
        return;
    CString text;
    text.Format(MDownLoadCmdListener::kRefusedText, name.GetString());
    CenteredMessageBox(text, nullptr, kMessageBoxOk);
}

} // namespace

MDownLoadCmdListener::MDownLoadCmdListener() = default;

MDownLoadCmdListener::~MDownLoadCmdListener() = default;

CString MDownLoadCmdListener::DownloadFolder()
{
    CString folder;
    // A setting that cannot be read and one that is empty both give the default folder, returned
    // as it stands.
    if (!MDataBase::GetInstance()->ReadString(DownloadFolderSetting::kKey, folder) || folder.IsEmpty())
        return DownloadFolderSetting::kDefault;
    // Callers append the file name directly, so the folder must end in a backslash: "\Store\Files"
    // is first made "\Store\Files\" and then cleaned.
    if (!EndsWithBackslash(folder))
        folder += u"\\";
    MakeValidFileName(folder);
    return folder;
}

IUINotify* MDownLoadCmdListener::SinkOf(IUINotify* notify)
{
    return notify ? notify : MUIApp::GetInstance().GetCurrentNotify();
}

LRESULT MDownLoadCmdListener::Send(IUINotify* notify, UINT command, UINT_PTR argument)
{
    // Without a sink the command is run here, and one this listener does not know gives -1.
    // OpenDownloadWindow relies on that: with no window to ask, the switch command answers -1, not
    // 1, and a window is created.
    if (IUINotify* sink = SinkOf(notify))
        return sink->SendCommand(command, argument);
    return OnCommand(command, argument, nullptr);
}

LRESULT MDownLoadCmdListener::OnUrl(LPCWSTR text, IUINotify* notify)
{
    // A null text is taken as empty, which lacks the prefix and so gets -1.
    const CString command = text ? CString(text) : CString();
    if (!StartsWith(command, kPrefix))
        return -1;
    const ExtUrlParts parts(command);
    IDownloadWindows* windows = Windows();
    if (parts.command == u"newdown" || parts.command == u"detail")
    {
        const auto page = parts.command == u"detail" ? IDownloadWindows::Page::kDetail
                                                     : IDownloadWindows::Page::kNewDownload;
        if (windows)
            windows->AddPage(page, command, notify);
        return 1;
    }
    if (parts.command == u"add")
        return AddFromText(parts.argument, notify);
    return -1;
}

LRESULT MDownLoadCmdListener::AddFromText(const CString& argument, IUINotify* notify)
{
    const int bar = argument.Find(u'|');
    if (bar < 0)
        return 1;
    DownloadRequest request;
    request.fileName = argument.Left(bar);
    request.url = argument.Mid(bar + 1);
    request.url.Trim();
    // The request lives on this stack and travels as a pointer, so the command must be handled
    // before Send returns; it cannot be posted.
    Send<DownloadCommand::kLarge>(notify, &request);
    return 1;
}

LRESULT MDownLoadCmdListener::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case DownloadCommand::kOpenWindow:
        OpenDownloadWindow(notify);
        return 1;
    case DownloadCommand::kNew:
    {
        DownloadRequest* request = ArgumentOf<DownloadCommand::kNew>(argument);
        return request ? OnNewRequest(*request, notify) : 1;
    }
    case DownloadCommand::kLarge:
    {
        DownloadRequest* request = ArgumentOf<DownloadCommand::kLarge>(argument);
        return request ? AddDownload(*request, notify) : 1;
    }
    case DownloadCommand::kManagerPage:
        if (IDownloadWindows* windows = Windows())
            windows->AddPage(IDownloadWindows::Page::kManager, CString(), notify);
        return 1;
    case DownloadCommand::kMenuOpen:
    case DownloadCommand::kTaskAdded:
        Send(notify, DownloadCommand::kOpenWindow, 0);
        return 1;
    case DownloadCommand::kSaveLink:
        Send(notify, WebCommand::kSaveTarget, 0);
        return 1;
    case DownloadCommand::kNewDownload:
        if (IUINotify* sink = SinkOf(notify))
            sink->ExecuteUrl(u"ext:down:newdown");
        return 1;
    case DownloadCommand::kFinished:
        if (MDownTaskMT* task = ArgumentOf<DownloadCommand::kFinished>(argument))
            OnFinished(*task);
        return 1;
    case DownloadCommand::kStateChanged:
        OnStateChanged();
        return 1;
    case DownloadCommand::kJavaDescriptor:
        if (MDownTaskMT* task = ArgumentOf<DownloadCommand::kJavaDescriptor>(argument);
            task && FetchJavaArchive(*task, Center()))
            ReloadList();
        return 1;
    case DownloadCommand::kOmaDescriptor:
        if (MDownTaskMT* task = ArgumentOf<DownloadCommand::kOmaDescriptor>(argument);
            task && ConfirmOmaObject(*task, Center()))
            ReloadList();
        return 1;
    // Here the answer is data: 0 says that nothing is downloading, while an unknown command gives
    // -1.
    case DownloadCommand::kAnyDownloading:
        return AnyDownloading(Center()) ? 1 : 0;
    case kFileChooserAnswerCommand:
    {
        const FileChooserAnswer* answer = ArgumentOf<kFileChooserAnswerCommand>(argument);
        return answer ? OnChooserAnswer(*answer, notify) : -1;
    }
    default:
        return -1;
    }
}

bool MDownLoadCmdListener::ConfirmAutomatic(DownloadRequest& request)
{
    if (!request.automatic)
        return true;
    CString question;
    question.Format(kAutomaticQuestion, MURL(request.url).GetHost().GetString(),
                    request.GetFileName().GetString());
    if (!AskYesNo(question))
        return false;
    // The same request passes here in OnNewRequest and again in AddDownload, and the copy kept for
    // the chooser is made after that. Without clearing the mark the user would be asked the same
    // question at each step.
    request.automatic = 0;
    return true;
}

LRESULT MDownLoadCmdListener::OnNewRequest(DownloadRequest& request, IUINotify* notify)
{
    // The address is tested first, so no question is shown for one that could not be downloaded
    // anyway. A refusal still answers 1, as handled.
    if (!IsDownloadUrl(request.url) || !ConfirmAutomatic(request))
        return 1;
    if (request.body && request.mimeType.CompareNoCase(u"video/qzs") == 0)
    {
        HandToPlayer(request, notify);
        return 1;
    }
    // Reached when no bytes of the player's type came with the request: the name alone marks the
    // video, and it has to be fetched first.
    if (request.GetFileExtension().CompareNoCase(u"qzs") == 0)
    {
        const auto thread = zentlib::RefPtr<PlayerFetchThread>::Adopt(
            new PlayerFetchThread(request.url, request.referrer, GetTempDir() + request.GetFileName()));
        thread->Start();
        return 1;
    }
    return Send<DownloadCommand::kLarge>(notify, &request);
}

void MDownLoadCmdListener::HandToPlayer(DownloadRequest& request, IUINotify* notify)
{
    const CString path = GetTempDir() + request.GetFileName();
    // A negative length is written as zero bytes. If the write fails, the player is not started.
    if (!WriteFileData(path, request.body.get(), std::max(request.bodyLength, 0)))
        return;
    if (IUINotify* sink = SinkOf(notify))
        sink->ExecuteUrl(kPlayerPrefix + path);
}

LRESULT MDownLoadCmdListener::AddDownload(DownloadRequest& request, IUINotify* notify)
{
    // Repeated here because "add" texts and chooser answers come straight to this command, without
    // OnNewRequest.
    if (!IsDownloadUrl(request.url) || !ConfirmAutomatic(request))
        return 1;
    IDownLoadCenter& center = Center();
    // Checked before the place is chosen, so nobody picks a folder for a download that is then
    // turned away. A chooser's answer passes here again, which catches a task added while the
    // chooser was open.
    if (center.HasUrl(request.url))
    {
        CenteredMessageBox(kDuplicateText, nullptr, kMessageBoxOk);
        return 0;
    }
    // A request that already has a target skips the choice; this is what keeps a chooser's answer
    // from opening the chooser again.
    if (request.targetPath.IsEmpty() && !ChooseTarget(request))
        return 1;
    if (center.Add(request))
        MUIBridge::GetInstance().PostCommand(DownloadCommand::kTaskAdded, 0);
    return 1;
}

bool MDownLoadCmdListener::ChooseTarget(DownloadRequest& request)
{
    const CString folder = DownloadFolder();
    CString suggested;
    MakeUniqueFileName(suggested, folder + request.GetFileName());
    if (!AsksBeforeDownload())
    {
        request.targetPath = suggested;
        return true;
    }
    request.targetPath = folder;
    // The number is raised before use, so the first id is 1 and 0 never names a waiting request;
    // OnChooserAnswer counts on that.
    auto pending = std::make_unique<Pending>(Pending{++m_lastPendingId, request});
    // The copy waits for a path only: an answer's bytes are not kept for it.
    pending->request.body.reset();
    pending->request.bodyLength = -1;
    FileChooserRequest chooser;
    chooser.save = 1;
    chooser.id = pending->id;
    chooser.path = suggested;
    // The copy is listed before the command goes out, so an answer that comes during the send
    // finds its entry. The move empties the local pointer, so the id has to be read from it
    // earlier.
    m_pending.push_back(std::move(pending));
    SendToView<kFileChooserCommand>(&chooser);
    return false;
}

LRESULT MDownLoadCmdListener::OnChooserAnswer(const FileChooserAnswer& answer, IUINotify* notify)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&answer](const auto& pending) { return pending->id == answer.id; });
    // An answer with a control, with id 0 or with an id not waiting here is declined with -1, and
    // the list stays as it was.
    if (answer.control || answer.id == 0 || found == m_pending.end())
        return -1;
    // The entry leaves the list before the send, which can show message boxes and lead to further
    // commands: an iterator held across it could go stale, and the same id cannot be answered
    // twice. The local pointer keeps the request alive until the send is over.
    const std::unique_ptr<Pending> pending = std::move(*found);
    m_pending.erase(found);
    // A null or empty path means no place was chosen: the copy is dropped and no task is made.
    if (answer.path && *answer.path)
    {
        pending->request.targetPath = answer.path;
        Send<DownloadCommand::kLarge>(notify, &pending->request);
    }
    return 1;
}

void MDownLoadCmdListener::OpenDownloadWindow(IUINotify* notify)
{
    IDownloadWindows* windows = Windows();
    const bool found = Send<WindowCommand::kSwitchToNamedWindow>(notify, kWindowName) == 1;
    if (!found)
    {
        if (IUINotify* window = windows ? windows->CreateDownloadWindow() : nullptr)
        {
            // A new window has no page yet and is given the manager page; one that was found only
            // reloads its list.
            window->SendCommand(DownloadCommand::kManagerPage, 0);
            window->Redraw(0, -1, 0);
        }
    }
    else if (IUINotify* current = MUIApp::GetInstance().GetCurrentNotify())
    {
        current->ExecuteUrl(kReloadList);
        current->Redraw(0, -1, 0);
    }
    if (windows)
        windows->RefreshBars();
}

void MDownLoadCmdListener::OnStateChanged()
{
    IDownloadWindows* windows = Windows();
    // A state change never opens a window: with no download window there is nothing to update.
    if (IUINotify* window = windows ? windows->FindDownloadWindow() : nullptr)
        window->ExecuteUrl(kStatesChanged);
}

void MDownLoadCmdListener::ReloadList()
{
    // NOTE: the list is reloaded in the download window itself, not in whatever page is current.
    IDownloadWindows* windows = Windows();
    if (IUINotify* window = windows ? windows->FindDownloadWindow() : nullptr)
        window->ExecuteUrl(kReloadList);
}

void MDownLoadCmdListener::OnFinished(MDownTaskMT& task)
{
    const CString path = task.GetFilePath();
    const CString name = FileNamePartOf(path);
    // Lower case serves the extension test only, so "Tool.CAB" matches "cab"; opening and prompts
    // use the path as it is.
    CString lower = path;
    lower.MakeLower();
    // Set before any prompt; only the "cab" branch below takes it back.
    task.SetUnopened(true);
    CString text;
    switch (AfterDownloadSetting())
    {
    case 1:
        text.Format(kFinishedText, name.GetString());
        CenteredMessageBox(text, nullptr, kMessageBoxOk);
        break;
    case 2:
        if (AskYesNo(kOpenQuestion))
            OpenFile(path, name);
        break;
    case 3:
        if (FileExtensionOf(lower) == u"cab")
        {
            text.Format(kInstallQuestion, name.GetString());
            if (AskYesNo(text))
                OpenFile(path, name);
            // Cleared whichever way the question was answered. The save comes after it, so the
            // record gets the final mark; for other file types it records the file as unopened.
            task.SetUnopened(false);
        }
        task.Save();
        break;
    default:
        break;
    }
}

bool MDownLoadCmdListener::AnyDownloading(IDownLoadCenter& center)
{
    // The count is read anew on each turn and an empty place is skipped, since the list may change
    // during the walk. Waiting and paused tasks do not count as downloading.
    for (int index = 0; index < center.Count(); index++)
    {
        IDownTaskInfo* task = center.At(index);
        if (task && task->GetState() == MDownTaskMT::kDownloading)
            return true;
    }
    return false;
}
