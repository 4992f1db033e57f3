#pragma once

// The command router's tests: the hub fixture's device folder and defaults, the pinned font and a 240 x 320
// view for the pages it builds, a real runtime hub, hand-offs to the phone's programs recorded, and a window
// that journals what the router asks of it (dialog texts decoded, posted requests summed up) and answers the
// yes/no questions as the test says.

#include "base/text/TextEscapes.h"
#include "contracts/DownloadRequest.h"
#include "contracts/FavoriteEditRequest.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/PageProperties.h"
#include "contracts/ShellCommands.h"
#include "contracts/ImageZoomRequest.h"
#include "contracts/MsgBoxParams.h"
#include "base/text/TextSearch.h"
#include "contracts/ILoadBean.h"
#include "platform/gdi/detail/FontSet.h"
#include "platform/shell/detail/HandOff.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/typeset/MTypeSet.h"
#include "shell/MQZRunTime.h"
#include "shell/MTovixCmdLintener.h"
#include "tests/shell/HubFixture.h"
#include "tests/support/RecordingLoadNotify.h"
#include "tests/support/ReleaseAfterThread.h"
#include "userdata/MFavoriteList.h"
#include "contracts/WindowCommands.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

// A posted request in one line: URL, mode, the flags set, the parameters, the opening text and whether no
// user action started it.
inline std::string Summary(const MPageRequest& request)
{
    std::string line = "Post " + Utf8(request.url) + " mode " + std::to_string(request.mode) + " flags ";
    for (int i = 0; i < MPageRequest::kFlagCount; i++)
        line += request.flags[i] ? std::to_string(i) : "";
    for (int i = 0; i < request.params.GetCount(); i++)
        line += " " + Utf8(request.params.NameAt(i)) + "=" + Utf8(request.params.ValueAt(i));
    if (!request.commandText.IsEmpty())
        line += " from " + Utf8(request.commandText);
    if (request.automatic)
        line += " automatic";
    return line;
}

class RouterWindow : public RecordingLoadNotify
{
public:
    LRESULT ExecuteUrl(LPCWSTR text) override
    {
        const CString command = text;
        Journal("ExecuteUrl " + Utf8(UrlDecode(command)));
        if (StartsWith(command, u"ext:dlg:"))
            return dialogAnswer;
        return StartsWith(command, u"ext:script:") ? scriptAnswer : 1;
    }
    // The texts and records of the window commands that carry one are journaled as what they hold.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        Journal(SendCommandPrefix(command) + Argument(command, argument));
        return RecordingUINotify::SendCommand(command, argument);
    }
    void PostToWindow(MPageRequest* request) override
    {
        Journal(Summary(*request));
        RecordingUINotify::PostToWindow(request);
    }
    void Redraw(int, int, int) override { Journal("Redraw"); }
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        Journal("AddPage");
        RecordingLoadNotify::AddPage(std::move(page));
    }
    void CancelPending() override { Journal("CancelPending"); }
    // Keeps the reference it is handed, as a window does, until ReleaseActions.
    int SetPendingAction(ILoadBean* action) override
    {
        std::lock_guard guard(m_journalLock);
        m_actions.push_back(zentlib::RefPtr<ILoadBean>::Adopt(action));
        return 1;
    }

    // The journal since the last call.
    std::vector<std::string> Take()
    {
        std::lock_guard guard(m_journalLock);
        return std::exchange(m_journal, {});
    }
    // Each pending action goes once its thread has let go of it; false when one was held on.
    bool ReleaseActions()
    {
        std::vector<zentlib::RefPtr<ILoadBean>> actions;
        {
            std::lock_guard guard(m_journalLock);
            actions.swap(m_actions);
        }
        bool released = true;
        for (auto& action : actions)
            released = ReleaseAfterThread(std::move(action)) && released;
        return released;
    }
    int ActionCount()
    {
        std::lock_guard guard(m_journalLock);
        return static_cast<int>(m_actions.size());
    }

    LRESULT dialogAnswer = DialogAnswer::kNo;
    LRESULT scriptAnswer = -1;

private:
    static std::string Argument(UINT command, UINT_PTR argument)
    {
        if (command == ShellCommand::kOpenInNewWindow || command == WindowCommand::kOpenInBackgroundWindow ||
            command == ShellCommand::kShowNavigation)
            return Utf8(
                CString(ArgumentOf<ShellCommand::kOpenInNewWindow, WindowCommand::kOpenInBackgroundWindow,
                                   ShellCommand::kShowNavigation>(argument)));
        if (command == DownloadCommand::kLarge)
        {
            const DownloadRequest* download = ArgumentOf<DownloadCommand::kLarge>(argument);
            return Utf8(download->url) + " from " + Utf8(download->referrer) + " cookie " +
                   Utf8(download->cookie);
        }
        if (command == kMessageBoxButtonsCommand)
        {
            const MsgBoxParams* box = ArgumentOf<kMessageBoxButtonsCommand>(argument);
            std::string line = box->title ? Utf8(CString(box->title)) : "<no title>";
            for (int i = 0; i < box->count; i++)
                line += "|" + Utf8(CString(box->buttons[i].label));
            return line;
        }
        if (command == ShellCommand::kEditFavourite)
        {
            const FavoriteEditRequest* favourite = ArgumentOf<ShellCommand::kEditFavourite>(argument);
            return "mode " + std::to_string(favourite->mode) + " direct " +
                   std::to_string(favourite->direct) + " " + Utf8(CString(favourite->title)) + "|" +
                   Utf8(CString(favourite->url)) + "|" + Utf8(CString(favourite->folder));
        }
        if (command == ShellCommand::kShowProperties)
        {
            const PageProperties* properties = ArgumentOf<ShellCommand::kShowProperties>(argument);
            return Utf8(CString(properties->pageUrl)) + "|" + Utf8(CString(properties->linkUrl)) + "|" +
                   Utf8(CString(properties->imageUrl));
        }
        if (command == kFileChooserCommand)
        {
            const FileChooserRequest* chooser = ArgumentOf<kFileChooserCommand>(argument);
            char back[16];
            std::snprintf(back, sizeof back, "0x%X", static_cast<unsigned>(chooser->command));
            return std::string(chooser->save ? "save " : "open ") + Utf8(CString(chooser->path)) + " back " +
                   back;
        }
        if (command == WebCommand::kImageZoom && argument)
        {
            const ImageZoomRequest* zoom = ArgumentOf<WebCommand::kImageZoom>(argument);
            return "zoom " + std::to_string(zoom->zoom) +
                   (zoom->address ? " " + Utf8(CString(zoom->address)) : "");
        }
        return std::to_string(static_cast<unsigned long long>(argument));
    }

    void Journal(const std::string& line)
    {
        std::lock_guard guard(m_journalLock);
        m_journal.push_back(line);
    }

    std::mutex m_journalLock;
    std::vector<std::string> m_journal;
    std::vector<zentlib::RefPtr<ILoadBean>> m_actions;
};

class RouterFixture : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        ASSERT_TRUE(
            tovix::profile::SetString("fonts", "files", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        ASSERT_TRUE(tovix::profile::SetString("fonts", "fallback", ""));
        tovix::gdi::ReloadFonts();
        MUIApp& app = MUIApp::GetInstance();
        app.SetViewSize(240, 320);
        app.SetupFonts();
        app.SetPageFont(MFont::Get(14, 0));
        app.SetLineSpacing(2);
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
        tovix::shell::TakeRecordedHandOffs();
        hub = MQZRunTime::Create();
    }
    void TearDown() override
    {
        window.SetPage(nullptr);
        EXPECT_TRUE(window.ReleaseActions());
        m_pages.clear();
        hub.reset();
        MUIApp::GetInstance().SetViewSize(0, 0);
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Live);
        HubFixture::TearDown();
    }

    static void SetDirectMobileSites(bool on)
    {
        UserSettings* settings = UserSettings::GetInstance();
        MLockGuard guard(settings->Lock());
        settings->wapCompressionOff = on ? 1 : 0;
    }

    // A page of the address and road, built by the typesetter and shown in the window; the test keeps it.
    MQZPage* ShowPage(const CString& url, int mode, const std::function<void(MTypeSet&)>& build = {})
    {
        auto page = zentlib::MakeRef<MQZPage>();
        page->GetRequest().url = url;
        page->GetRequest().mode = mode;
        std::unique_ptr<MTypeSet> typeset = MTypeSet::Create(page.Get());
        if (build)
            build(*typeset);
        typeset.reset();
        window.SetPage(page.Get());
        m_pages.push_back(page);
        return page.Get();
    }

    // Texts of the router; the answer.
    LRESULT Run(const CString& text) { return router.OnUrl(text, &window); }

    // The favourites the device keeps, "title|folder|url|direct" each, in their order; none when none is
    // kept.
    static std::vector<std::string> StoredFavourites()
    {
        MFavoriteList list;
        std::vector<std::string> items;
        if (LoadFavorites(list) != 1)
            return items;
        for (int index = 0; index < list.GetCount(); ++index)
        {
            const MFavoriteItem& item = *list.GetAt(index);
            items.push_back(Utf8(item.title + u"|" + item.folder + u"|" + item.url) + "|" +
                            std::to_string(item.direct));
        }
        return items;
    }

    std::unique_ptr<MQZRunTime> hub;
    MTovixCmdLintener router;
    RouterWindow window;

private:
    std::vector<zentlib::RefPtr<MQZPage>> m_pages;
};

} // namespace tovix::test
