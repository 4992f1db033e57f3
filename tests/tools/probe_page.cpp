// tovix-probe page [--device DIR] [--answer yes|no]... [--shot OUT.png] TEXT...: the program's own page of
// the first text ("ext:page:...") opened in a browser window on the headless screen at the profile's size,
// then each further text run in that window in turn, as a tap on the page's links and buttons runs it; the
// questions they ask in message boxes are answered by the --answer values in turn. After the page is open and
// after each text, the region dump of the page the window shows. With --shot the screen at the end is written
// to OUT.png. 1 with a one-line message when the first text opens no page or the picture cannot be written.

#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "localpages/kit/MLocalPageControls.h"
#include "localpages/page/MQZLoaclPageLoader.h"
#include "platform/screen/Screen.h"
#include "render/page/MPageWidgets.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "tests/support/BrowserScene.h"
#include "contracts/CenteredMessageBox.h"
#include "tests/tools/PageLoad.h"
#include "tests/tools/Probe.h"
#include "ui/window/DisplayEngine.h"
#include "userdata/MFavoriteStore.h"
#include "userdata/MHistoryInfoListUnit.h"

#include <string>
#include <vector>

namespace
{

constexpr const char* kUsage = "page [--device DIR] [--answer yes|no]... [--shot OUT.png] TEXT...";

constexpr int kAnswerCancel = 2;

struct PageOptions
{
    std::string device;
    std::vector<bool> answers; // true: yes
    std::string shot;
    std::vector<std::string> texts;
};

bool Parse(const std::vector<std::string>& args, PageOptions& options)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--device" && hasValue)
            options.device = args[++i];
        else if (args[i] == "--shot" && hasValue)
            options.shot = args[++i];
        else if (args[i] == "--answer" && hasValue && (args[i + 1] == "yes" || args[i + 1] == "no"))
            options.answers.push_back(args[++i] == "yes");
        else if (args[i].rfind("--", 0) == 0)
            return false;
        else
            options.texts.push_back(args[i]);
    }
    return !options.texts.empty() && options.texts.front().rfind("ext:page:", 0) == 0;
}

// The message boxes: a question takes the next answer (yes: Yes or OK, no: No or Cancel), a notice with only
// an OK button is acknowledged; a question past the answers is closed without one.
class AnsweredBoxes : public IMessageBoxes
{
public:
    explicit AnsweredBoxes(std::vector<bool> answers) : m_answers(std::move(answers))
    {
        ServiceSlot<IMessageBoxes>::Set(this);
    }
    ~AnsweredBoxes() override { ServiceSlot<IMessageBoxes>::Set(nullptr); }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    int CenteredMessageBox(LPCWSTR, LPCWSTR, UINT flags) override
    {
        if (flags == kMessageBoxOk)
            return kMessageBoxAnswerOk;
        if (m_next >= m_answers.size())
            return 0;
        const bool yes = m_answers[m_next++];
        if (flags == kMessageBoxYesNo)
            return yes ? kMessageBoxAnswerYes : kMessageBoxAnswerNo;
        return yes ? kMessageBoxAnswerOk : kAnswerCancel;
    }

private:
    std::vector<bool> m_answers;
    size_t m_next = 0;
};

// The region dump of the page the current window shows.
std::string CurrentDump(tovix::test::BrowserScene& scene)
{
    DisplayEngine* window = scene.Windows().GetCurrent();
    MQZPage* page = window ? window->GetPage() : nullptr;
    return page ? ToUtf8String(page->DumpRegions()) : std::string();
}

int Run(const std::vector<std::string>& args)
{
    PageOptions options;
    if (!Parse(args, options))
        return tovix::probe::Fail(std::string("usage: ") + kUsage);
    tovix::probe::PageLoadOptions device;
    device.device = options.device;
    tovix::probe::PageLoad services;
    std::string error;
    if (!services.Open(device, error))
        return tovix::probe::Fail(error);
    tovix::test::BrowserScene::UseSceneSettings();
    // What the program's own pages read and build with.
    MLocalPageControls controls;
    MPageWidgets widgets;
    MFavoriteStore favourites;
    MHistoryInfoListUnit history;
    AnsweredBoxes boxes(options.answers);
    tovix::test::BrowserScene scene;
    if (!scene.Open(UserSettings::GetInstance()->GetSkinIndex(MSkin::kSkinCount)))
        return tovix::probe::Fail("cannot make the view");
    MQZLoaclPageLoader pages;
    scene.SetListener(&pages);
    for (size_t index = 0; index < options.texts.size(); ++index)
    {
        const LRESULT answer = scene.Url(Utf8ToString(options.texts[index]).GetString());
        scene.Pump();
        if (index == 0 && answer == -1)
            return tovix::probe::Fail("no page for " + options.texts.front());
        tovix::probe::WriteStdout(CurrentDump(scene));
    }
    if (!options.shot.empty())
    {
        scene.Repaint();
        if (!tovix::screen::Snapshot(options.shot))
            return tovix::probe::Fail("cannot write " + options.shot);
    }
    return 0;
}

const tovix::probe::Registration registration("page", Run, kUsage);

} // namespace
