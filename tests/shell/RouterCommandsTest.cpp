// The router's numeric commands: the hub's life on the broadcasts, and the page-level web actions on the
// page shown (its road, its address, its focused link), with the questions and messages they give.

#include "base/stream/MBinData.h"
#include "base/store/MDataBase.h"
#include "net/http/CookieRecord.h"
#include "platform/net/WinInet.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "contracts/FileChooserRequest.h"
#include "render/page/MRegion.h"
#include "shell/MQZBaseCmdListener.h"
#include "contracts/ShellCommands.h"
#include "tests/shell/RouterFixture.h"
#include "tests/support/RecordingAutoFormMan.h"
#include "tests/support/RecordingBrowserUi.h"
#include "tests/support/RecordingLocalPages.h"
#include "tests/support/ScriptedMessageBoxes.h"

namespace tovix::test
{
namespace
{

using Journal = std::vector<std::string>;

// Sends numeric commands to a listener and checks what comes of them: the answer, the lines the
// recording window journaled and the message boxes shown. ShowLinkPage puts a page in the window
// and moves its focus, Send passes a command with that window as the sink, and Take hands over the
// journal and empties it, so a check sees just the lines since the last Take. The window records a
// command sent to it without passing it back to the router, so a command that leads to another
// shows one step. Scripted answers must be set before the command that asks for them.
class RouterCommandsTest : public RouterFixture
{
protected:
    // A page of the address and road whose link to linkUrl is focused ("" for no link).
    MQZPage* ShowLinkPage(const CString& url, int mode, const CString& linkUrl)
    {
        MQZPage* page = ShowPage(url, mode,
                                 [&](MTypeSet& t)
                                 {
                                     t.AddTextChars(u"text ");
                                     if (!linkUrl.IsEmpty())
                                         t.AddLinkText(u"Новости", linkUrl, true, -1);
                                 });
        // The loop does not stop at the first match, so the last region with a control gets the
        // focus. Without a link no region may match, and the focus then stays as the typesetter
        // left it.
        for (int i = 0; i < page->GetRegionCount(); i++)
            if (page->GetRegion(i)->GetControl())
                page->SetFocusIndex(i);
        return page;
    }

    LRESULT Send(UINT command, UINT_PTR argument = 0) { return router.OnCommand(command, argument, &window); }
};

TEST_F(RouterCommandsTest, TheBroadcastsMakeAndEndTheHubAndGoOnAlongTheChain)
{
    int stops = 0;
    MTovixCmdLintener listener(nullptr, [&] { ++stops; });
    // The fixture owns the hub it made in SetUp until TearDown, so a hub made by kStart cannot be
    // given the same address; the inequality below therefore proves that a new one took the slot.
    IRunTimeHub* before = ServiceSlot<IRunTimeHub>::Get();
    EXPECT_EQ(listener.OnCommand(ShellCommand::kStart, 0, nullptr), -1);
    IRunTimeHub* started = ServiceSlot<IRunTimeHub>::Get();
    EXPECT_NE(started, nullptr);
    EXPECT_NE(started, before);
    EXPECT_EQ(listener.OnCommand(ShellCommand::kStop, 0, nullptr), -1);
    EXPECT_EQ(ServiceSlot<IRunTimeHub>::Get(), nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(listener.OnCommand(ShellCommand::kStop, 0, nullptr), -1); // nothing left to end
}

TEST_F(RouterCommandsTest, WebActionsTable)
{
    ScriptedMessageBoxes boxes;
    struct Row
    {
        UINT command;
        const char16_t* pageUrl; // null: no page
        // The road the page came by. The 0x616 rows show the two apart: mode 2 is recorded as
        // direct 1, mode 1 as direct 0.
        int mode;
        const char16_t* link;
        // 1 means the command was taken, even when it did nothing or only showed a message; -1
        // lets it go on along the chain, as the unknown 0x999 does.
        LRESULT answer;
        // ExecuteUrl lines are decoded before they are journaled, so escaped Cyrillic reads as
        // plain text here. Addresses in Post and SendCommand lines are kept as sent, which is why
        // the 0xB04 rows can tell "a b" on mode 1 from "a%20b" on mode 2.
        Journal journal;
        std::vector<std::string> messages;
    };
    // Summary writes the indices of the set flags back to back, so "flags 12" is a run of indices
    // and not a count. The yes/no question of 0x62C is answered with the window's default, kNo, so
    // its journal ends with the question. 0x613 sends 0x612 on with a record that has a zoom of
    // 100 and no address. In the 0x617 row the line ends in "|" because the image address, the
    // last of the three, is empty.
    const Row rows[] = {
        {0x202, u"http://here/p", 2, u"", 1, {"Post http://here/p mode 0 flags 12"}, {}},
        {0x202, u"ext:page:help", 2, u"", 1, {}, {}}, // the program's own page
        {0x614, u"http://here/p", 1, u"http://here/l", 1, {"ExecuteUrl ext:page:search:?text=Новости"}, {}},
        {0x61E,
         u"http://here/p",
         1,
         u"http://here/l",
         1,
         {"Post  mode 1 flags  command=saveto page_url=http://here/p link_url=http://here/l"},
         {}},
        {0x62C, u"http://192.168.0.1/p", 2, u"", 1, {}, {"<default>|Отправить URL невозможно!|0"}},
        {0x62C, u"ext:page:help", 2, u"", 1, {}, {"<default>|Отправить URL невозможно!|0"}},
        {0x62C,
         u"http://here/p",
         2,
         u"",
         1,
         {"ExecuteUrl ext:dlg:yesno:?title=Сведения&msg=Отправить сообщение?"},
         {}},
        {0xB04, u"http://here/p", 1, u"", 1, {}, {"<default>|Это не ссылка для загрузки!|0"}},
        {0xB04,
         u"http://here/p",
         1,
         u"http://here/a b",
         1,
         {"Post  mode 0 flags 2 command=download url=http://here/a b ref=http://here/p"},
         {}},
        {0xB04,
         u"http://here/p",
         2,
         u"http://here/a b",
         1,
         {"SendCommand 0xB02 http://here/a%20b from http://here/p cookie "},
         {}},
        {0x612, u"http://here/p", 2, u"", 1, {}, {}}, // no argument: proxy pages only
        {0x613, u"http://here/p", 1, u"", 1, {"SendCommand 0x612 zoom 100"}, {}},
        {0xA26, u"http://here/p", 1, u"", 1, {}, {}},
        {0x616, u"http://here/p", 2, u"", 1, {"SendCommand 0x1707 mode 0 direct 1 |http://here/p|"}, {}},
        {0x616, u"http://here/p", 1, u"", 1, {"SendCommand 0x1707 mode 0 direct 0 |http://here/p|"}, {}},
        {0x616, u"ext:page:help", 2, u"", 1, {}, {}},
        {0x617,
         u"http://here/p",
         1,
         u"http://here/l",
         1,
         {"SendCommand 0x171E http://here/p|http://here/l|"},
         {}},
        {0x617, u"ext:page:help", 1, u"http://here/l", 1, {}, {}},
        {0x61E, nullptr, 1, u"", 1, {}, {}},
        {0x999, u"http://here/p", 1, u"", -1, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        SCOPED_TRACE(row.pageUrl ? Utf8(CString(row.pageUrl)) : "no page");
        // ShowLinkPage has already shown the page; setting it again matters for the row without
        // one, where null takes the previous row's page out of the window.
        window.SetPage(row.pageUrl ? ShowLinkPage(row.pageUrl, row.mode, row.link) : nullptr);
        // The boxes pile up over the whole table, so the count before the command marks where this
        // row's messages begin.
        const size_t shown = boxes.Shown().size();
        EXPECT_EQ(Send(row.command), row.answer);
        EXPECT_EQ(window.Take(), row.journal);
        // Held in one vector so that both iterators of the slice below belong to the same object.
        const std::vector<std::string> all = boxes.Shown();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(shown), all.end()),
                  row.messages);
    }
}

// The router's page properties record reaches the base listener, which reads the addresses that were sent
// into the properties page's text.
TEST_F(RouterCommandsTest, ThePagePropertiesSentByTheRouterAreReadByTheBaseListener)
{
    // Stands in for a window whose commands reach the base listener. The line is journaled first
    // and the record is read while the router's call is still running, so the properties command
    // comes before the ExecuteUrl it causes; the base listener's answer replaces the window's.
    struct ToBase : RouterWindow
    {
        LRESULT SendCommand(UINT command, UINT_PTR argument) override
        {
            RouterWindow::SendCommand(command, argument);
            return base.OnCommand(command, argument, this);
        }
        MQZBaseCmdListener base;
    } sink;
    sink.SetPage(ShowLinkPage(u"http://here/p?a=1", 1, u"http://here/l"));
    EXPECT_EQ(router.OnCommand(WebCommand::kPageProperties, 0, &sink), 1);
    EXPECT_EQ(sink.Take(),
              (Journal{"SendCommand 0x171E http://here/p?a=1|http://here/l|",
                       "ExecuteUrl ext:page:properpage:?pageurl=http://here/p?a=1&imgurl=&linkurl="
                       "http://here/l"}));
    sink.SetPage(nullptr);
}

TEST_F(RouterCommandsTest, SaveAsTakesTheFocusedImageWithoutItsLastFragment)
{
    const struct
    {
        const char16_t* image;
        const char* saved;
    } rows[] = {
        {u"http://here/i.png#part", "http://here/i.png"},
        {u"http://here/i.png", "http://here/i.png"},
        {u"#part", "#part"}, // a "#" that begins the address stays
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.image)));
        MQZPage* page = ShowPage(u"http://here/p", MPageRequest::kModeProxy,
                                 [&](MTypeSet& t)
                                 {
                                     t.AddImage(row.image, 20, 20, false, u"", false);
                                     t.AddTextChars(u" text");
                                 });
        // The image is added before the text, so it is region 0.
        page->SetFocusIndex(0);
        EXPECT_EQ(Send(0xB04), 1);
        EXPECT_EQ(window.Take(), (Journal{"Post  mode 0 flags 2 command=download url=" +
                                          std::string(row.saved) + " ref=http://here/p"}));
    }
}

TEST_F(RouterCommandsTest, ImageZoomAsksForTheValueUnlessGiven)
{
    ShowLinkPage(u"http://here/p", MPageRequest::kModeDirect, u"");
    const std::string box = "SendCommand 0x1720 <no title>|Увеличить x2|Увеличить x3|Увеличить "
                            "x5|Оригинальный|Мобильный вид|Назад";
    // The zoom is left at its default, which makes the router ask; the address points at a literal
    // and so outlives each call.
    ImageZoomRequest zoom;
    zoom.address = u"http://here/i.png";

    // Answers count the buttons from 0, so 5 is the last of the six and ends the command with
    // nothing posted.
    window.AnswerCommand(0x1720, 5); // "Назад"
    EXPECT_EQ(Send(0x612, reinterpret_cast<UINT_PTR>(&zoom)), 1);
    EXPECT_EQ(window.Take(), Journal{box});

    // The number posted is not the factor on the label: button 0 reads "x2" and gives zoom=1. The
    // request goes out with mode 1 although the page shown is a direct one.
    window.AnswerCommand(0x1720, 0); // the first button asks for 1
    EXPECT_EQ(Send(0x612, reinterpret_cast<UINT_PTR>(&zoom)), 1);
    EXPECT_EQ(window.Take(),
              (Journal{box, "Post  mode 1 flags 12 command=fullimg url=http://here/i.png zoom=1"}));

    // A zoom that is already set goes into the request unchanged and the box is skipped, though an
    // answer for it is still scripted.
    zoom.zoom = 100;
    EXPECT_EQ(Send(0x612, reinterpret_cast<UINT_PTR>(&zoom)), 1);
    EXPECT_EQ(window.Take(),
              (Journal{"Post  mode 1 flags 12 command=fullimg url=http://here/i.png zoom=100"}));
}

TEST_F(RouterCommandsTest, AutoRefreshOnlyForDirectPagesOfAtMostThreeWindows)
{
    CallJournal others;
    RecordingBrowserUi windows(others);
    // A listener of its own is needed because the number of refreshing pages is read from the
    // browser UI given to it, here the recording one.
    MTovixCmdLintener listener(&windows);
    ScriptedMessageBoxes boxes;
    auto send = [&](UINT command) { return listener.OnCommand(command, 0, &window); };
    const std::string box = "SendCommand 0x1720 Интервал обновления|30 s|60 s|120 s|300 s|Отмена";

    ShowPage(u"http://here/p", MPageRequest::kModeProxy);
    EXPECT_EQ(send(0x61D), 1);
    MQZPage* page = ShowPage(u"http://here/p", MPageRequest::kModeDirect);
    // Three pages already refreshing is the first count refused; with 2, set further down, a third
    // may start.
    windows.autoRefreshPages = 3;
    EXPECT_EQ(send(0x61D), 1);
    EXPECT_EQ(boxes.Shown(),
              (std::vector<std::string>{
                  "<default>|Автообновление доступно только для WAP страниц!|0",
                  "<default>|Автообновление поддерживается при не более трех окнах одновременно!|0"}));
    EXPECT_EQ(window.Take(), Journal{});

    windows.autoRefreshPages = 2;
    // The rows build on each other. Button 1, "60 s", stores 60 * 1000 = 60000 ms; -1, no button
    // chosen, must leave that 60000 in place; button 4, "Отмена", stores -1000; button 3 stores
    // 300000, which the reload below relies on.
    const struct
    {
        LRESULT chosen;
        int interval;
    } rows[] = {{1, 60000}, {-1, 60000}, {4, -1000}, {3, 300000}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.chosen);
        // A value other than zero makes the reset visible: every button, "Отмена" too, sets the
        // elapsed time back to 0, and only -1 leaves the 5000.
        page->SetRefreshElapsed(5000);
        window.AnswerCommand(0x1720, row.chosen);
        EXPECT_EQ(send(0x61D), 1);
        EXPECT_EQ(window.Take(), Journal{box});
        EXPECT_EQ(page->GetRequest().autoRefreshInterval, row.interval);
        EXPECT_EQ(page->GetRefreshElapsed(), row.chosen < 0 ? 5000 : 0);
    }

    EXPECT_EQ(send(0x202), 1); // a reload keeps refreshing
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(window.Posted().empty());
    EXPECT_EQ(window.Posted().back().autoRefreshInterval, 300000);
    EXPECT_EQ(send(0xA25), 1);
    EXPECT_EQ(page->GetRequest().autoRefreshInterval, 0);
}

// The check runs on a thread of its own.
using RouterUpdateThreads = RouterCommandsTest;

// The alias keeps the same fixture but gives the test a suite name of its own, so a test filter
// can choose or leave out the threaded check.
TEST_F(RouterUpdateThreads, TheUpdateCheckRunsAsTheWindowsPendingAction)
{
    EXPECT_EQ(Send(0x621), 1);
    EXPECT_EQ(window.ActionCount(), 1);
    EXPECT_TRUE(window.WaitForEnd(1)); // no update server here: it ends at once
}

TEST_F(RouterCommandsTest, ViewModesAreSavedAndReload)
{
    EXPECT_EQ(Send(0xF07), 1);
    // The reload is only journaled here; the setting itself is changed by the command directly.
    EXPECT_EQ(window.Take(), Journal{"SendCommand 0x202 0"});
    EXPECT_EQ(UserSettings::GetInstance()->viewMode, 1);
    EXPECT_EQ(Send(0xF08), 1);
    EXPECT_EQ(UserSettings::GetInstance()->viewMode, 0);
}

TEST_F(RouterCommandsTest, SaveImageWritesTheImagesBytes)
{
    const std::string png =
        ReadFileBytes(std::string(TOVIX_GOLDEN_DIR) + "/../../pageload/road/golden/site/logo.png");
    ASSERT_FALSE(png.empty());
    MBinData data;
    data.SetData(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()));
    std::unique_ptr<IImageObject> image(CreateImageFromBuffer(data));
    ASSERT_NE(image, nullptr);
    MQZPage* page = ShowPage(u"http://here/p", MPageRequest::kModeDirect,
                             [](MTypeSet& t)
                             {
                                 t.BeginLink(u"http://here/big", 0, false);
                                 t.AddImage(u"http://here/pics/logo.png", 20, 20, false, u"logo", false);
                                 t.EndLink();
                             });
    // The resource is named by the image address with the size from AddImage, 20 by 20, after a
    // "#"; the image has to arrive under that name to reach its region.
    page->NotifyResource(u"http://here/pics/logo.png#20,20", image.get());
    for (int i = 0; i < page->GetRegionCount(); i++)
        if (page->GetRegion(i)->GetControl())
            page->SetFocusIndex(i);

    // Saving takes two passes of the same command. Without an argument it opens the chooser,
    // offering the last part of the image address as the name and 0x61C as the command to send
    // back; with a path it writes the file. The test plays the chooser's part by sending the path
    // itself.
    window.AnswerCommand(kFileChooserCommand, 1);
    EXPECT_EQ(Send(0x61C), 1);
    EXPECT_EQ(window.Take(), Journal{"SendCommand 0x170B save logo.png back 0x61C"});

    EXPECT_EQ(Send(0x61C, reinterpret_cast<UINT_PTR>(u"\\My Documents\\logo.png")), 1);
    // The file must equal the source byte for byte, so the image is saved from its original data
    // and not encoded again.
    EXPECT_EQ(ReadFileBytes(ProgramDevice().Path() + "/root/My Documents/logo.png"), png);

    ScriptedMessageBoxes boxes;
    EXPECT_EQ(Send(0x61C, reinterpret_cast<UINT_PTR>(u"\\No Such Folder\\logo.png")), 1);
    EXPECT_EQ(boxes.Shown(), std::vector<std::string>{"<default>|Ошибка сохранения изображения|0"});
    EXPECT_EQ(Send(0x61C, reinterpret_cast<UINT_PTR>(u"")), 1); // the chooser was left
    // Still the one message from the failed save: an empty path is taken quietly, not as an error.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The local image is destroyed before TearDown runs, so the window lets go of the page that
    // was given it while the image still exists.
    window.SetPage(nullptr);
}

TEST_F(RouterCommandsTest, ClearsOfThePersonalData)
{
    FakeHistory history;
    history.entries.push_back({u"t", u"http://here/", false});
    RecordingAutoFormMan forms;
    ASSERT_TRUE(MDataBase::GetInstance()->WriteString(u"SVALUE", u"кот"));
    // Max-Age of 86400 seconds, one day, makes this a lasting cookie and not one for the session.
    ASSERT_TRUE(InternetSetCookieW(u"http://here/", u"sid", u"1; Max-Age=86400"));

    EXPECT_EQ(Send(0x61B), 1);
    EXPECT_EQ(GetCookiesForUrl(u"http://here/"), u""); // the direct road's own jar
    // The server deletes its cookies first; the three clears come back through the window.
    EXPECT_EQ(window.Take(), (Journal{"ExecuteUrl ext:sercmd:delck", "SendCommand 0x618 0",
                                      "SendCommand 0x619 0", "SendCommand 0x61A 0"}));
    // Each clear takes its own store only.
    const struct
    {
        UINT command;
        int history;
        std::string keywords;
        std::vector<std::string> forms;
    } rows[] = {
        {0x618, 0, "кот", {}},
        {0x619, 0, "<none>", {}},
        {0x61A, 0, "<none>", {"clear all"}},
    };
    // The stores are not refilled between rows, so each row gives the state after all the clears
    // so far: 0x618 empties the history but leaves "кот", 0x619 then removes the keyword, and the
    // forms are untouched until 0x61A.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(Send(row.command), 1);
        EXPECT_EQ(history.GetCount(), row.history);
        EXPECT_EQ(Stored(u"SVALUE"), row.keywords);
        EXPECT_EQ(forms.Captures(), row.forms);
    }
}

// Without a sink, the commands that act through one or on its page are taken with nothing done.
TEST_F(RouterCommandsTest, WithoutASinkTheCommandsAreTakenWithNothingDone)
{
    ScriptedMessageBoxes boxes;
    for (const UINT command : {0x61B, 0x621, 0xA26, 0x202, 0x612, 0x613, 0x614, 0x616, 0x617, 0x61C, 0x61D,
                               0xA25, 0x61E, 0x62C, 0xB04})
        EXPECT_EQ(router.OnCommand(command, 0, nullptr), 1) << std::hex << command;
    // A missing sink does not change the answer for an unknown command: it still goes on along the
    // chain.
    EXPECT_EQ(router.OnCommand(0x999, 0, nullptr), -1);
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
} // namespace tovix::test
