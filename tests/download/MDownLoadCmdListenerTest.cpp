// The download listener: "ext:down:" texts, answers that are not pages becoming tasks in the download
// folder under one leaf name, addresses that are not web addresses refused, downloads nobody started asked
// about, the duplicate check around the file chooser, the finished prompts, the download window and the
// media player's video.
#include "contracts/ShellCommands.h"
#include "download/MDownLoadCmdListener.h"

#include "base/store/MDataBase.h"
#include "base/store/WorkFolders.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/WindowCommands.h"
#include "tests/download/ListenerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using tovix::test::ScriptedMessageBoxes;
using tovix::test::Utf8;

// Drives m_listener through its two entries, OnUrl for texts and OnCommand for commands, both with
// m_sink as the sink. Effects are then read back from the recorders: m_sink for what was passed
// on, m_windows for window and page requests, m_chooser for the file chooser and Centre() for the
// tasks.
class MDownLoadCmdListenerTest : public tovix::test::ListenerTest
{
protected:
    LRESULT RunText(const std::string& text) { return m_listener.OnUrl(Utf8ToString(text), &m_sink); }
    LRESULT Command(UINT command, UINT_PTR argument = 0)
    {
        return m_listener.OnCommand(command, argument, &m_sink);
    }
    // The request travels as the command's integer argument, so the caller's object has to stay
    // alive until the command returns.
    LRESULT Offer(UINT command, DownloadRequest& request)
    {
        return Command(command, reinterpret_cast<UINT_PTR>(&request));
    }
    // A request as a loader makes it: the URL of the server's path, nothing chosen yet.
    DownloadRequest Answer(const std::string& path) const
    {
        DownloadRequest request;
        request.url = Url(path);
        return request;
    }
    // With any count but one the answer is a text in angle brackets. A wrong count then fails a
    // path comparison readably, and "<0 tasks>" can itself be the expected value.
    std::string PathOfOnlyTask()
    {
        return Centre().Count() == 1 ? Utf8(Centre().At(0)->GetFilePath())
                                     : "<" + std::to_string(Centre().Count()) + " tasks>";
    }
    // Deletes index 0 until the list is empty, so no index goes stale while the list shrinks.
    // Table rows rely on this, because PathOfOnlyTask gives a path for exactly one task.
    void DeleteTasks()
    {
        while (Centre().Count() > 0)
            Centre().Delete(0, true);
    }
    // Writes to the shared settings instance, so the value holds for later offers too. With 1 the
    // listener asks the file chooser for a path before it adds a task.
    static void SetBeforeDownload(int value) { UserSettings::GetInstance()->beforeDownload = value; }
};

TEST_F(MDownLoadCmdListenerTest, ExtDownTextsOpenThePagesOrAddADownload)
{
    StartPeer(1000);
    const struct
    {
        std::string text;
        // 1 means the listener took the text as its own, even when it added nothing, as in the row
        // without "|". -1 means the text is not its own; the leading space in the last row shows
        // that the prefix has to start at the first character.
        LRESULT answer;
        std::vector<std::string> windows; // what the download window and its pages were asked
        const char* path;                 // the task added, or null
    } rows[] = {
        {"ext:down:newdown", 1, {"AddPage newdown \"ext:down:newdown\""}, nullptr},
        {"ext:down:detail:?hashkey=7", 1, {"AddPage detail \"ext:down:detail:?hashkey=7\""}, nullptr},
        {"ext:down:add:a.txt|" + Utf8(Url("/stall/0/f.bin")), 1, {}, "\\My Documents\\a.txt"},
        {"ext:down:add:" + Utf8(Url("/stall/0/f.bin")), 1, {}, nullptr}, // no "|": no name, no address
        {"ext:down:pause:1", -1, {}, nullptr},
        {"ext:page:down", -1, {}, nullptr},
        {" ext:down:newdown", -1, {}, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RunText(row.text), row.answer);
        // Take hands over the recorded calls and clears them, so each row sees just its own.
        EXPECT_EQ(m_windows.Take(), row.windows);
        EXPECT_EQ(PathOfOnlyTask(), row.path ? row.path : "<0 tasks>");
        DeleteTasks();
    }
}

TEST_F(MDownLoadCmdListenerTest, AnAddedTaskOpensTheDownloadWindow)
{
    StartPeer(1000);
    DownloadRequest request = Answer("/stall/0/f.bin");
    EXPECT_EQ(Offer(DownloadCommand::kNew, request), 1);
    EXPECT_EQ(PathOfOnlyTask(), "\\My Documents\\f.bin");
    // The listener's return does not mean the window is open yet: the added task is reported by a
    // command that reaches the view while Pump runs. Exactly one is expected, since a second
    // report would open the window a second time.
    ASSERT_TRUE(WaitFor(
        [this]
        {
            const auto commands = ViewCommands();
            return std::count(commands.begin(), commands.end(), DownloadCommand::kTaskAdded) == 1;
        },
        Pump));
    EXPECT_EQ(m_windows.Take(), (std::vector<std::string>{"CreateDownloadWindow",
                                                          "AddPage manager \"\" in down", "RefreshBars"}));
    // These are the same calls that kOpenWindow causes when no window exists, so a new task and
    // the menu share one way of opening it.
    EXPECT_EQ(m_windows.Window().Calls(), (std::vector<std::string>{"SendCommand 0xB03 0", "Redraw 0 -1 0"}));
}

TEST_F(MDownLoadCmdListenerTest, EveryNameFromTheNetworkBecomesOneLeafInTheDownloadFolder)
{
    StartPeer(1000);
    // %5C is an encoded backslash. The last part of this path holds no plain separator until it is
    // decoded to "..\..\escape.bin", so the leaf has to be cut after decoding.
    AddFile("..%5C..%5Cescape.bin", 10);
    const struct
    {
        std::u16string name; // a given name ("ext:down:add:" or Content-Disposition)
        std::string path;    // the server path, whose last part names the file when no name is given
        // Folders are cut off, control characters and the colon are dropped, and dots and spaces
        // go from both ends. ".." leaves nothing, so the fixed name "download" stands in. The 304
        // characters of the long name become 126 + 4 = 130, shortened in the stem so that the
        // extension survives.
        std::string leaf;
    } rows[] = {
        {u"..\\..\\a.txt", "/stall/0/f.bin", "a.txt"},
        {u"/etc/passwd", "/stall/0/f.bin", "passwd"},
        {std::u16string(u"a\0b\x01.txt", 8), "/stall/0/f.bin", "ab.txt"},
        {u"..", "/stall/0/f.bin", "download"},
        {u"COM1:", "/stall/0/f.bin", "COM1"},
        {u" .hidden. ", "/stall/0/f.bin", "hidden"},
        {std::u16string(300, u'x') + u".txt", "/stall/0/f.bin", std::string(126, 'x') + ".txt"},
        {u"", "/stall/0/f.bin", "f.bin"},
        {u"", "/stall/0/..%5C..%5Cescape.bin", "escape.bin"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.leaf);
        // Each name is tried both ways, as the part before "|" in a text and as the fileName of a
        // request, because both have to end in the same leaf.
        for (const bool fromText : {true, false})
        {
            // The name with a NUL inside goes by request in both passes. Its row gives the length
            // 8 explicitly, as the string constructor would otherwise stop after "a".
            if (fromText && row.name.find(u'\0') == std::u16string::npos)
            {
                EXPECT_EQ(
                    m_listener.OnUrl(u"ext:down:add:" + CString(row.name) + u"|" + Url(row.path), &m_sink),
                    1);
            }
            else
            {
                DownloadRequest request = Answer(row.path);
                request.fileName = CString(row.name);
                EXPECT_EQ(Offer(DownloadCommand::kNew, request), 1);
            }
            EXPECT_EQ(PathOfOnlyTask(), "\\My Documents\\" + row.leaf);
            // The next pass offers the same address again, which would be refused as a duplicate
            // if this task were still listed.
            DeleteTasks();
        }
    }
}

TEST_F(MDownLoadCmdListenerTest, OnlyWebAddressesAreFetched)
{
    ScriptedMessageBoxes boxes;
    for (const char16_t* url :
         {u"ftp://127.0.0.1/f.bin", u"file:///etc/passwd", u"file://\\My Documents\\a",
          u"javascript:alert(1)", u"ext:page:settings", u"http://", u"http:/127.0.0.1/a",
          u"\\My Documents\\f.bin", u"http://127.0.0.1/a\r\nX-Extra: 1", u""})
    {
        SCOPED_TRACE(Utf8(CString(url)));
        DownloadRequest request;
        request.url = url;
        // A valid target is given, so the address is the one thing left that can cause the
        // refusal.
        request.targetPath = u"\\My Documents\\f.bin";
        // The centre is asked directly as well, so the address check must hold there and not just
        // in the listener's commands and texts.
        EXPECT_FALSE(Centre().Add(request));
        EXPECT_EQ(Offer(DownloadCommand::kLarge, request), 1);
        EXPECT_EQ(Offer(DownloadCommand::kNew, request), 1);
        EXPECT_EQ(m_listener.OnUrl(u"ext:down:add:f.bin|" + CString(url), &m_sink), 1);
        EXPECT_EQ(Centre().Count(), 0);
    }
    // The refusal is silent, unlike that of a duplicate address, which shows a box.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MDownLoadCmdListenerTest, TheFolderIsTheStoredOneCleanedOrMyDocuments)
{
    const struct
    {
        const char16_t* stored; // null: none
        // The result ends in one backslash, added when the stored text lacks it, so a leaf can be
        // appended directly. Characters not allowed in names and line breaks are dropped, which
        // turns "\a<b>*?"|:c\" into "\abc\". An empty setting counts as none.
        const char16_t* folder;
    } rows[] = {
        {nullptr, u"\\My Documents\\"}, {u"", u"\\My Documents\\"},       {u"\\Downloads", u"\\Downloads\\"},
        {u"\\Down\\", u"\\Down\\"},     {u"\\a<b>*?\"|:c\\", u"\\abc\\"}, {u"\\dl\r\n", u"\\dl\\"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.folder)));
        // The setting outlives a pass of the loop, so it is removed first; otherwise a row with
        // null would read the value of the row before it.
        MDataBase::GetInstance()->Delete(DownloadFolderSetting::kKey);
        if (row.stored)
            MDataBase::GetInstance()->WriteString(DownloadFolderSetting::kKey, row.stored);
        EXPECT_EQ(MDownLoadCmdListener::DownloadFolder(), CString(row.folder));
    }

    // Without asking, a name taken on disk gets the counter.
    StartPeer(1000);
    MDataBase::GetInstance()->WriteString(DownloadFolderSetting::kKey, u"\\Downloads");
    std::filesystem::create_directories(Host("Downloads"));
    // This file takes the name f.bin in the folder, so the task below has to become f(1).bin and
    // the old file is not written over.
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("Downloads/f.bin"), "old"));
    DownloadRequest request = Answer("/stall/0/f.bin");
    EXPECT_EQ(Offer(DownloadCommand::kLarge, request), 1);
    EXPECT_EQ(PathOfOnlyTask(), "\\Downloads\\f(1).bin");
    DeleteTasks();
    std::filesystem::remove_all(Host("Downloads"));
}

TEST_F(MDownLoadCmdListenerTest, ADuplicateAddressIsRefusedAlsoAfterTheFileChooser)
{
    StartPeer(1000);
    ScriptedMessageBoxes boxes;
    SetBeforeDownload(1);
    // With f.bin already on disk the suggested path has to be f(1).bin, which shows that the
    // counter is applied before the chooser opens.
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/f.bin"), "old"));
    // Two answers of one address wait for the chooser, which suggests a free name in the folder.
    int ids[2] = {};
    for (int& id : ids)
    {
        // The request is a local that dies at the end of each pass while its chooser is still
        // open. The listener therefore has to keep its own copy, found again by the chooser's id.
        DownloadRequest request = Answer("/stall/0/f.bin");
        EXPECT_EQ(Offer(DownloadCommand::kNew, request), 1);
        EXPECT_EQ(m_chooser.save, 1);
        EXPECT_EQ(m_chooser.control, nullptr);
        EXPECT_EQ(m_chooserPath, u"\\My Documents\\f(1).bin");
        id = m_chooser.id;
    }
    EXPECT_NE(ids[0], ids[1]);
    // Both offers were accepted because a waiting request is not a task yet. The duplicate check
    // at the offer cannot see the first one, so it has to run again when the path arrives.
    EXPECT_EQ(Centre().Count(), 0);

    FileChooserAnswer answer;
    // An id that belongs to neither waiting request. The listener has to leave such an answer to
    // others and keep both of its copies.
    answer.id = ids[1] + 100;
    answer.path = u"\\My Documents\\chosen.bin";
    EXPECT_EQ(Command(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)),
              -1); // not ours
    answer.id = ids[0];
    EXPECT_EQ(Command(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), 1);
    EXPECT_EQ(PathOfOnlyTask(), "\\My Documents\\chosen.bin");
    EXPECT_EQ(Command(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)),
              -1); // freed
    EXPECT_TRUE(boxes.Shown().empty());

    // By now the first answer has made a task of this address, so the second is refused with a
    // box. The command still returns 1, since the id was the listener's own.
    answer.id = ids[1];
    EXPECT_EQ(Command(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), 1);
    DownloadRequest again = Answer("/stall/0/f.bin");
    EXPECT_EQ(Offer(DownloadCommand::kLarge, again), 0);
    EXPECT_EQ(Centre().Count(), 1);
    // Two equal boxes: one from the second chooser answer, one from the direct kLarge offer, which
    // also returns 0 to its caller.
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>(2, "<default>|Загрузка уже существует!|0")));

    // An empty chosen path adds nothing, asks for no path again and frees the copy.
    DownloadRequest other = Answer("/stall/1/f.bin");
    EXPECT_EQ(Offer(DownloadCommand::kLarge, other), 1);
    answer.id = m_chooser.id;
    answer.path = u"";
    EXPECT_EQ(Command(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), 1);
    // An unchanged id shows that no further chooser request was made after the empty path.
    EXPECT_EQ(m_chooser.id, answer.id);
    EXPECT_EQ(Command(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), -1);
    EXPECT_EQ(Centre().Count(), 1);
}

TEST_F(MDownLoadCmdListenerTest, ADownloadNoUserStartedIsAskedAboutFirst)
{
    StartPeer(1000);
    // No comes first on purpose: it leaves no task behind, so the Yes pass is not stopped as a
    // duplicate, and the peer has not been contacted when its lines are checked.
    for (const int answer : {kMessageBoxAnswerNo, kMessageBoxAnswerYes})
    {
        SCOPED_TRACE(answer);
        ScriptedMessageBoxes boxes({answer});
        DownloadRequest request = Answer("/stall/0/f.bin");
        request.automatic = 1;
        EXPECT_EQ(Offer(DownloadCommand::kNew, request), 1);
        EXPECT_EQ(boxes.Shown(),
                  std::vector<std::string>{
                      "<default>|Сайт 127.0.0.1 предлагает загрузить файл f.bin. Загрузить?|4"});
        EXPECT_EQ(Centre().Count(), answer == kMessageBoxAnswerYes ? 1 : 0);
        if (answer == kMessageBoxAnswerNo)
        {
            // Nothing may be requested from the server before the user agrees.
            EXPECT_TRUE(m_peer.Lines().empty());
        }
    }
}

TEST_F(MDownLoadCmdListenerTest, AnyDownloadingAnswersOneOnlyWhileATaskDownloads)
{
    StartPeer(1000);
    EXPECT_EQ(Command(DownloadCommand::kAnyDownloading), 0);
    DownloadRequest finished = Answer("/ranges/f.bin");
    Offer(DownloadCommand::kLarge, finished);
    // The first task has to be finished before the second is added, so that the answer 1 further
    // down can come from the stalled task alone.
    ASSERT_TRUE(WaitForEnd(TaskAt(0), Pump));
    DownloadRequest stalled = Answer("/stall/0/f.bin");
    stalled.fileName = u"s.bin";
    Offer(DownloadCommand::kLarge, stalled);
    ASSERT_EQ(TaskAt(1).GetState(), MDownTaskMT::kDownloading);
    EXPECT_EQ(Command(DownloadCommand::kAnyDownloading), 1);
    Centre().Pause(1);
    EXPECT_EQ(Command(DownloadCommand::kAnyDownloading), 0);
}

TEST_F(MDownLoadCmdListenerTest, TheFinishedPromptFollowsTheAfterDownloadSetting)
{
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/a.txt"), "hello\n"));
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/B.CAB"), "MSCF\0\0\0\0"));
    const std::string yesNo = std::to_string(kMessageBoxYesNo);
    const struct
    {
        // 0 shows nothing, 1 shows a notice, 2 asks whether to open the file. 3 asks just about an
        // installer, recognised by its extension in any case, and otherwise stays silent and saves
        // the unopened flag.
        int setting;
        const char16_t* name;
        int answer;
        std::vector<std::string> shown;
        size_t opened; // files handed to the opener
        bool unopened; // the flag afterwards, in memory
        int stored;    // the flag in the saved record, -1 when not saved
    } rows[] = {
        {0, u"a.txt", kMessageBoxAnswerYes, {}, 0, true, -1},
        {1, u"a.txt", kMessageBoxAnswerYes, {"<default>|a.txt Загрузка завершена!|0"}, 0, true, -1},
        {2, u"a.txt", kMessageBoxAnswerYes, {"<default>|Загрузка завершена! Открыть?|" + yesNo}, 1, true, -1},
        {2, u"a.txt", kMessageBoxAnswerNo, {"<default>|Загрузка завершена! Открыть?|" + yesNo}, 0, true, -1},
        {3, u"a.txt", kMessageBoxAnswerYes, {}, 0, true, 1},
        {3,
         u"B.CAB",
         kMessageBoxAnswerYes,
         {"<default>|B.CAB загрузка завершена, установить?|" + yesNo,
          "<default>|Этот файл нельзя открыть: B.CAB|0"},
         0,
         false,
         0},
        {3,
         u"B.CAB",
         kMessageBoxAnswerNo,
         {"<default>|B.CAB загрузка завершена, установить?|" + yesNo},
         0,
         false,
         0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.setting) + " " + Utf8(CString(row.name)));
        UserSettings::GetInstance()->afterDownload = static_cast<std::uint16_t>(row.setting);
        ScriptedMessageBoxes boxes({row.answer});
        // The task is not in the centre: the handler works on the object behind the argument
        // alone.
        MDownTaskMT task;
        task.Init(u"http://127.0.0.1/x", u"", u"\\My Documents\\" + CString(row.name));
        EXPECT_EQ(Command(DownloadCommand::kFinished, ArgumentFor<DownloadCommand::kFinished>(&task)), 1);
        EXPECT_EQ(boxes.Shown(), row.shown);
        // Taking the recorded hand-offs also empties the list, so the count belongs to this row.
        // The installer row answered with Yes still expects 0, because a refusal box follows the
        // question.
        EXPECT_EQ(tovix::shell::TakeRecordedHandOffs().size(), row.opened);
        EXPECT_EQ(task.IsUnopened(), row.unopened);
        MDownTaskMT stored;
        ASSERT_TRUE(stored.LoadFromKey(task.GetRecordKey()));
        // Both -1 and 0 read back as false. With setting 1 the flag is true in the task but false
        // in the record, so the two have to be checked separately.
        EXPECT_EQ(stored.IsUnopened(), row.stored == 1);
        EXPECT_TRUE(std::filesystem::exists(Host("My Documents/" + Utf8(CString(row.name)))));
    }
}

TEST_F(MDownLoadCmdListenerTest, TheDownloadWindowIsMadeOnceAndThenReloaded)
{
    // None yet: made, its manager page built, shown.
    EXPECT_EQ(Command(DownloadCommand::kOpenWindow), 1);
    const std::vector<std::string> calls = m_sink.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Just the start of the call is compared; the argument that follows it is left out.
    EXPECT_EQ(calls[0].rfind(
                  tovix::test::RecordingUINotify::SendCommandPrefix(WindowCommand::kSwitchToNamedWindow), 0),
              0u);
    EXPECT_EQ(m_windows.Take(), (std::vector<std::string>{"CreateDownloadWindow",
                                                          "AddPage manager \"\" in down", "RefreshBars"}));
    EXPECT_EQ(m_windows.Window().Calls(), (std::vector<std::string>{"SendCommand 0xB03 0", "Redraw 0 -1 0"}));

    // There: the window manager switched to it; the current window reloads its list.
    tovix::test::RecordingUINotify current;
    MUIApp::GetInstance().SetCurrentNotifySource(&current);
    // The answer 1 tells the listener that the window exists and is now in front, so it reloads
    // the list there and builds neither a window nor a page.
    m_sink.AnswerCommand(WindowCommand::kSwitchToNamedWindow, 1);
    EXPECT_EQ(Command(DownloadCommand::kOpenWindow), 1);
    EXPECT_EQ(current.Calls(),
              (std::vector<std::string>{"ExecuteUrl ext:script:reloadlist", "Redraw 0 -1 0"}));
    EXPECT_EQ(m_windows.Take(), std::vector<std::string>{"RefreshBars"});
    // `current` is a local, while the application object outlives the test. Without this line it
    // would keep a pointer to a destroyed sink.
    MUIApp::GetInstance().SetCurrentNotifySource(nullptr);

    // State changes go to the download window only while there is one.
    EXPECT_EQ(Command(DownloadCommand::kStateChanged), 1);
    m_windows.exists = false;
    EXPECT_EQ(Command(DownloadCommand::kStateChanged), 1);
    const std::vector<std::string> window = m_windows.Window().Calls();
    // Two state changes were sent but one arrived, because the second came after `exists` was
    // cleared. The command returns 1 in both cases.
    EXPECT_EQ(std::count(window.begin(), window.end(), "ExecuteUrl ext:script:downstateschange"), 1);
}

TEST_F(MDownLoadCmdListenerTest, MenuCommandsGoOnThroughTheSink)
{
    const struct
    {
        UINT command;
        LRESULT answer;
        std::vector<std::string> calls;
    } rows[] = {
        {DownloadCommand::kMenuOpen, 1, {"SendCommand 0x30B 0"}},
        {DownloadCommand::kTaskAdded, 1, {"SendCommand 0x30B 0"}},
        {DownloadCommand::kSaveLink, 1, {"SendCommand 0xB04 0"}},
        {DownloadCommand::kNewDownload, 1, {"ExecuteUrl ext:down:newdown"}},
        {kFileChooserAnswerCommand, -1, {}},
        {0xB0E, -1, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.command);
        tovix::test::RecordingUINotify sink;
        // The scripted 1 stands for the receiver's answer to the forwarded command, and the
        // listener is expected to return it. The chooser row also covers a null argument, which
        // has to give -1.
        sink.AnswerCommand(row.command == DownloadCommand::kSaveLink ? WebCommand::kSaveTarget
                                                                     : DownloadCommand::kOpenWindow,
                           1);
        EXPECT_EQ(m_listener.OnCommand(row.command, 0, &sink), row.answer);
        EXPECT_EQ(sink.Calls(), row.calls);
    }
    EXPECT_EQ(Command(DownloadCommand::kManagerPage), 1);
    // Here the page is added without "in down", so it does not go into the separate download
    // window.
    EXPECT_EQ(m_windows.Take(), std::vector<std::string>{"AddPage manager \"\""});
}

TEST_F(MDownLoadCmdListenerTest, StreamedVideoGoesToThePlayerFromTheTemporaryFolder)
{
    const std::string bytes = tovix::test::FileBytes(3000, 5);
    DownloadRequest withBody = Answer("/ranges/any");
    // The type is matched whatever its case, and the name still has to be cut to its leaf, so the
    // file lands directly in the temporary folder.
    withBody.mimeType = u"Video/QZS";
    withBody.fileName = u"..\\..\\clip.qzs";
    // The body is a bare array that carries no size, so this length has to match it exactly.
    withBody.bodyLength = static_cast<int>(bytes.size());
    withBody.body = std::make_unique<unsigned char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), withBody.body.get());
    EXPECT_EQ(Offer(DownloadCommand::kNew, withBody), 1);
    const CString path = GetTempDir() + u"clip.qzs";
    // The bytes came with the request, so the player text is run on the sink before the command
    // returns. No peer has been started at this point.
    EXPECT_EQ(m_sink.Calls(), std::vector<std::string>{"ExecuteUrl ext:qz:qzlive:" + Utf8(path)});
    EXPECT_TRUE(Contents(path) == bytes);

    // Named so but without its bytes: fetched off the UI thread, then handed over.
    StartPeer(5000);
    DownloadRequest named = Answer("/ranges/f.bin");
    named.fileName = u"live.QZS";
    EXPECT_EQ(Offer(DownloadCommand::kNew, named), 1);
    // The fetch ends on another thread, so its text arrives through the view while Pump runs and
    // not through m_sink.
    ASSERT_TRUE(WaitFor([this] { return !m_viewTexts.empty(); }, Pump));
    const CString fetched = GetTempDir() + u"live.QZS";
    EXPECT_EQ(TakeViewTexts(), std::vector<std::string>{"ext:qz:qzlive:" + Utf8(fetched)});
    EXPECT_TRUE(Contents(fetched) == m_file);
    // Video for the player bypasses the task list, with or without its bytes.
    EXPECT_EQ(Centre().Count(), 0);
}

} // namespace
