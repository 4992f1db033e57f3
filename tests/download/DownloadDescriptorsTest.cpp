// Descriptor downloads end to end against the range file server: a Java descriptor leads to its archive
// beside it, an OMA descriptor is confirmed, its object fetched under the descriptor's name and its install
// notification posted; malformed and hostile descriptors lead nowhere outside the web and the folder.
#include "download/DownloadDescriptors.h"

#include "base/text/TextEscapes.h"
#include "contracts/WindowCommands.h"
#include "download/MOMAFinishThread.h"
#include "net/http/MHttpResponse.h"
#include "tests/download/ListenerTest.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Utf8;

constexpr const char* kJadType = "text/vnd.sun.j2me.app-descriptor";
constexpr const char* kDdType = "application/vnd.oma.dd%2Bxml";
constexpr const char* kDrmType = "application/vnd.oma.drm.message";

class DownloadDescriptorsTest : public tovix::test::ListenerTest
{
protected:
    // The server path of a file sent with the content type.
    static std::string Typed(const std::string& name, const std::string& type)
    {
        return "/typed/" + name + "?ct=" + type;
    }

    // A finished task of the kind the content type gives, whose file (in "My Documents") holds the text.
    MDownTaskMT& DescriptorTask(const std::string& name, const std::string& text, const char* type,
                                const std::string& urlPath = "/stall/0/x.jad")
    {
        DownloadRequest request = Request(urlPath, Utf8ToString(name));
        EXPECT_TRUE(Centre().Add(request));
        MDownTaskMT& task = TaskAt(Centre().Count() - 1);
        Centre().Pause(Centre().Count() - 1); // the server has no such file: nothing is written
        EXPECT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/" + name), text));
        MHttpResponse response;
        response.contentType = Utf8ToString(type);
        task.SetKindFromResponse(response);
        return task;
    }

    std::vector<std::string> Urls()
    {
        std::vector<std::string> urls;
        for (int index = 0; index < Centre().Count(); index++)
            urls.push_back(Utf8(Centre().At(index)->GetUrl()) + " " +
                           Utf8(Centre().At(index)->GetFilePath()));
        return urls;
    }

    static std::string Dd(const std::string& object, const std::string& notify, const std::string& name)
    {
        return "<?xml version=\"1.0\"?>\n<media xmlns=\"http://www.openmobilealliance.org/xmlns/dd\">\n"
               "<objectURI>" +
               object + "</objectURI>\n<installNotifyURI>" + notify + "</installNotifyURI>\n<name>" + name +
               "</name>\n<vendor>Vend</vendor>\n<size>2150</size>\n</media>\n";
    }

    // The bodies the server was sent, in hex.
    std::vector<std::string> Posts()
    {
        std::vector<std::string> posts;
        for (const std::string& line : m_peer.Lines())
        {
            if (line.rfind("BODY ", 0) == 0)
                posts.push_back(line.substr(line.find(' ', 5) + 1));
        }
        return posts;
    }

    // The centre made again from the stored list, as at a start of the program.
    void ReloadCentre()
    {
        m_centre.reset();
        m_centre = std::make_unique<MDownLoadCenterMT>();
    }

    bool AllFinished()
    {
        for (int index = 0; index < Centre().Count(); index++)
        {
            if (Centre().At(index)->GetState() != MDownTaskMT::kFinished)
                return false;
        }
        return Centre().Count() > 0;
    }
};

TEST_F(DownloadDescriptorsTest, AJavaDescriptorFetchesItsArchiveBesideIt)
{
    StartPeer(1000);
    const std::string jar = AddFile("game.jar", 70000);
    AddFile("app.jad", 0);
    tovix::test::WriteFileBytes(
        m_root.File("app.jad"),
        "MIDlet-Name: Game\r\nMIDlet-Jar-URL:  ../ranges/game.jar \r\nMIDlet-Jar-Size: 70000\r\n");
    DownloadRequest request = Request(Typed("app.jad", kJadType), u"app.jad");
    ASSERT_TRUE(Centre().Add(request));
    ASSERT_TRUE(WaitFor([this] { return Centre().Count() == 2 && AllFinished(); }, Pump));
    ASSERT_TRUE(WaitForWorkers(Pump));
    EXPECT_EQ(Utf8(Centre().At(1)->GetUrl()), Utf8(Url("/ranges/game.jar")));
    EXPECT_EQ(Utf8(Centre().At(1)->GetReferrer()), "");
    EXPECT_TRUE(Contents(u"\\My Documents\\game.jar") == jar);
    // The list is reloaded in the download window alone.
    m_windows.exists = true;
    EXPECT_EQ(m_listener.OnCommand(DownloadCommand::kJavaDescriptor,
                                   ArgumentFor<DownloadCommand::kJavaDescriptor>(&TaskAt(1)), nullptr),
              1); // the archive's own report adds nothing
    EXPECT_EQ(Centre().Count(), 2);
    EXPECT_TRUE(m_windows.Window().Calls().empty());
}

TEST_F(DownloadDescriptorsTest, AJavaDescriptorLeadsOnlyToAnArchiveNamedInItsFolder)
{
    StartPeer(1000);
    const std::string stall = Utf8(Url("/stall/0/"));
    const struct
    {
        std::string text;
        std::string added; // "URL PATH" of the archive's task; empty: none
    } rows[] = {
        {"MIDlet-Jar-URL: g.jar\n", stall + "g.jar \\My Documents\\g.jar"},
        {"MIDlet-Jar-URL: ..%2F..%2Fevil.jar\n", stall + "%2F..%2Fevil.jar \\My Documents\\evil.jar"},
        {"MIDlet-Name: x\n", ""},
        {"MIDlet-Jar-URL:\n", ""},
        {"MIDlet-Jar-URL: http://elsewhere/g.jar\n", ""},
        {"MIDlet-Jar-URL: //elsewhere/g.jar\n", ""}, // of another host as much as with a scheme
        {"MIDlet-Jar-URL: x.jad\n", ""},             // itself: an address already listed
        {"MIDlet-Jar-URL: javascript:alert(1)\n", ""},
        {"MIDlet-Jar-URL: file:g.jar\n", ""},
        {"MIDlet-Jar-URL: g.jar\n" + std::string(kMaxDescriptorBytes, '#'), ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text.substr(0, 40));
        MDownTaskMT& task = DescriptorTask("x.jad", row.text, kJadType);
        EXPECT_EQ(FetchJavaArchive(task, Centre()), !row.added.empty());
        const std::vector<std::string> urls = Urls();
        EXPECT_EQ(urls.size() == 2 ? urls[1] : "", row.added);
        while (Centre().Count() > 0)
            Centre().Delete(0, true);
    }
    // Only a descriptor's kind leads anywhere.
    MDownTaskMT& other = DescriptorTask("x.jad", "MIDlet-Jar-URL: g.jar\n", "application/java-archive");
    EXPECT_FALSE(FetchJavaArchive(other, Centre()));
}

TEST_F(DownloadDescriptorsTest, ADescriptorThatADescriptorLedToStartsNothingAlsoAfterARestart)
{
    StartPeer(1000);
    // Each Java descriptor names the next; the first leads to the second, which leads nowhere.
    for (const char* name : {"a.jad", "b.jad", "c.jad"})
    {
        AddFile(name, 0);
        const char next = static_cast<char>(name[0] + 1);
        tovix::test::WriteFileBytes(m_root.File(name),
                                    std::string("MIDlet-Jar-URL: ") + next + ".jad?ct=" + kJadType + "\n");
    }
    ASSERT_TRUE(Centre().Add(Request(Typed("a.jad", kJadType), u"a.jad")));
    ASSERT_TRUE(WaitFor([this] { return Centre().Count() == 2 && AllFinished(); }, Pump));
    ASSERT_TRUE(WaitForWorkers(Pump));
    EXPECT_EQ(Utf8(Centre().At(1)->GetFilePath()), "\\My Documents\\b.jad");
    EXPECT_EQ(Centre().Count(), 2);
    // The list loaded again, as after a restart of the program, and the second fetched once more.
    ReloadCentre();
    Centre().Restart(1);
    ASSERT_TRUE(WaitFor([this] { return AllFinished(); }, Pump));
    ASSERT_TRUE(WaitForWorkers(Pump));
    EXPECT_EQ(Centre().Count(), 2);

    // An OMA descriptor whose object is a descriptor again: asked about once, and the second leads nowhere.
    while (Centre().Count() > 0)
        Centre().Delete(0, true);
    AddFile("two.dd", 0);
    tovix::test::WriteFileBytes(m_root.File("two.dd"), Dd(Utf8(Url(Typed("one.dd", kDdType))), "", "Two"));
    AddFile("one.dd", 0);
    tovix::test::WriteFileBytes(m_root.File("one.dd"), Dd(Utf8(Url(Typed("two.dd", kDdType))), "", "One"));
    urlAnswer = DialogAnswer::kYes;
    ASSERT_TRUE(Centre().Add(Request(Typed("one.dd", kDdType), u"one.dd")));
    ASSERT_TRUE(WaitFor(
        [this] { return AllFinished() && Utf8(Centre().At(0)->GetUrl()).find("two") != std::string::npos; },
        Pump));
    ASSERT_TRUE(WaitForWorkers(Pump));
    EXPECT_EQ(TakeViewTexts().size(), 1u);
    EXPECT_EQ(Centre().Count(), 1);
    EXPECT_EQ(Utf8(Centre().At(0)->GetFilePath()), "\\My Documents\\One.dd");
    ReloadCentre();
    Centre().Restart(0);
    ASSERT_TRUE(WaitFor([this] { return AllFinished(); }, Pump));
    ASSERT_TRUE(WaitForWorkers(Pump));
    EXPECT_TRUE(TakeViewTexts().empty());
    EXPECT_EQ(Utf8(Centre().At(0)->GetUrl()), Utf8(Url(Typed("two.dd", kDdType))));
}

TEST_F(DownloadDescriptorsTest, AConfirmedOmaObjectIsFetchedUnderTheDescriptorsNameAndReported)
{
    StartPeer(1000);
    const std::string song = AddFile("song.mp3", 50000);
    AddFile("song.dd", 0);
    tovix::test::WriteFileBytes(m_root.File("song.dd"), Dd(Utf8(Url(Typed("song.mp3", kDrmType))),
                                                           Utf8(Url("/ranges/notify")), "Song"));
    urlAnswer = DialogAnswer::kYes;
    DownloadRequest request = Request(Typed("song.dd", kDdType), u"song.dd");
    ASSERT_TRUE(Centre().Add(request));
    ASSERT_TRUE(WaitFor([this] { return !Posts().empty() && AllFinished(); }, Pump));
    ASSERT_TRUE(WaitForWorkers(Pump));
    ASSERT_EQ(Centre().Count(), 1);
    EXPECT_EQ(Utf8(Centre().At(0)->GetFilePath()), "\\My Documents\\Song.mp3");
    EXPECT_TRUE(Contents(u"\\My Documents\\Song.mp3") == song);
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/song.dd")));

    const std::vector<std::string> texts = TakeViewTexts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string prefix = "ext:dlg:yesno:?title=";
    ASSERT_EQ(texts[0].rfind(prefix, 0), 0u);
    EXPECT_EQ(Utf8(UrlDecode(Utf8ToString(texts[0].substr(prefix.size())))),
              "Подсказки&msg=Имя:Vend \r\nФайл:Song \r\nРазмер:2.1 Kb \r\nЗагрузить?&type=MB_YESNO");
    // One POST of the 15 bytes to the install-notify address.
    EXPECT_EQ(Posts(), std::vector<std::string>{"73756363657373203930300d0a0d0a"});
}

TEST_F(DownloadDescriptorsTest, AnOmaObjectAnsweredNoDeletesTheDescriptorAndItsFile)
{
    StartPeer(1000);
    for (const LRESULT answer : {DialogAnswer::kNo, LRESULT{1}})
    {
        urlAnswer = answer;
        MDownTaskMT& task =
            DescriptorTask("x.dd", Dd(Utf8(Url("/stall/0/s.mp3")), "", "S"), "application/vnd.oma.dd+xml");
        EXPECT_TRUE(ConfirmOmaObject(task, Centre()));
        EXPECT_EQ(Centre().Count(), 0);
        EXPECT_FALSE(std::filesystem::exists(Host("My Documents/x.dd")));
    }
}

TEST_F(DownloadDescriptorsTest, AnOmaDescriptorLeadsOnlyToWebAddressesAndOneLeafName)
{
    StartPeer(1000);
    AddFile("s.mp3", 100);
    urlAnswer = DialogAnswer::kYes;
    const std::string object = Utf8(Url("/stall/0/s.mp3"));
    const std::string notify = Utf8(Url("/ranges/n"));
    const struct
    {
        std::string text;
        bool asked;
        const char* url;    // the task's URL afterwards: null for the descriptor's own
        const char* notify; // its install-notify URL
        const char* path;   // its file
    } rows[] = {
        {Dd(object, notify, "../../Evil"), true, "object", "notify", "\\My Documents\\Evil.mp3"},
        {Dd(object, "file:///etc/passwd", ""), true, "object", "", "\\My Documents\\x.dd"},
        {Dd(object, notify, "Name.txt"), true, "object", "notify", "\\My Documents\\Name.txt.mp3"},
        {Dd("s.mp3", notify, "N"), true, nullptr, "", "\\My Documents\\x.dd"},
        // Itself: an address already listed.
        {Dd(Utf8(Url("/stall/0/x.jad")), notify, "N"), true, nullptr, "", "\\My Documents\\x.dd"},
        {Dd("file:///etc/passwd", notify, "N"), true, nullptr, "", "\\My Documents\\x.dd"},
        {Dd("ftp://127.0.0.1/s.mp3", notify, "N"), true, nullptr, "", "\\My Documents\\x.dd"},
        {"not a descriptor", true, nullptr, "", "\\My Documents\\x.dd"},
        {Dd(object, notify, "N") + std::string(kMaxDescriptorBytes, ' '), false, nullptr, "",
         "\\My Documents\\x.dd"},
        {"", false, nullptr, "", "\\My Documents\\x.dd"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text.substr(0, 160));
        MDownTaskMT& task = DescriptorTask("x.dd", row.text, "application/vnd.oma.dd+xml");
        const CString own = task.GetUrl();
        ConfirmOmaObject(task, Centre());
        EXPECT_EQ(TakeViewTexts().size(), row.asked ? 1u : 0u);
        ASSERT_EQ(Centre().Count(), 1);
        const std::string url = row.url ? object : Utf8(own);
        EXPECT_EQ(Utf8(task.GetUrl()), url);
        EXPECT_EQ(Utf8(task.GetNotifyUrl()), std::string(row.notify) == "notify" ? notify : "");
        EXPECT_EQ(Utf8(task.GetFilePath()), row.path);
        while (Centre().Count() > 0)
            Centre().Delete(0, true);
    }
}

TEST_F(DownloadDescriptorsTest, TheInstallNotificationGoesOnlyToWebAddresses)
{
    for (const char16_t* url : {u"file:///etc/passwd", u"ftp://127.0.0.1/n", u"", u"ext:page:x"})
        EXPECT_FALSE(MOMAFinishThread::Report(url));
}

} // namespace
