// The settings page and the short-key page over a real view window, on the program's one device folder
// (the process's key-value store and registry): each control writes its field, what is saved is what a
// fresh read of the store finds, and the pages' restore, clear and leave verbs.

#include "localpages/page/MQZLoaclPageLoader.h"
#include "localpages/page/MShortKeySetPage.h"
#include "localpages/page/MSysSetPageEx.h"

#include "base/store/MDataBase.h"
#include "base/store/MRegEditer.h"
#include "base/store/UserSettings.h"
#include "device/DefaultBrowser.h"
#include "device/DeviceInfo.h"
#include "platform/registry/Registry.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlSelect.h"
#include "shell/MQZRunTime.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "userdata/MShortKeyMap.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace tovix::test
{
namespace
{

// What a save sends to the window, in this order, when the page was opened directly. The argument
// of the first command depends on the settings: the gif and proxy test gets 0 there.
constexpr const char* kSaved[] = {"SendCommand 0xA07 1", "SendCommand 0xA03 0", "SendCommand 0x207 0"};

// Two copies of the settings matter here: the process's instance, which the pages read and change,
// and the store, which Stored reads afresh. Field and Select are public because the edit functions
// reach them through a reference to this class, which C++ does not allow for protected members
// from a derived test.
class SettingsPagesTest : public LocalPageFixture
{
public:
    MHtmlControl& Field(const WCHAR* id)
    {
        MHtmlControl* field = m_page->FindFieldById(id);
        EXPECT_NE(field, nullptr) << Utf8(CString(id));
        static MHtmlControl none(u"", u"", u"", false);
        return field ? *field : none;
    }
    // The cast is unchecked, so the id must be that of a select.
    void Select(const WCHAR* id, int index) { static_cast<MHtmlSelect&>(Field(id)).SelectOption(index); }

protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        OpenPinnedDevice(ProgramDevice());
        // The store is reopened on the device just set and only then reset, since ResetStore
        // writes into it.
        ReopenStore();
        ASSERT_TRUE(tovix::profile::SetString("storage", "cards", ""));
        ResetStore();
    }
    // Static and callable at any time, as the table test needs it before each case. It puts back
    // the stored values and the instances in memory, because either could carry one case's change
    // into the next.
    static void ResetStore()
    {
        for (const WCHAR* key : {u"SCK", u"DLP", u"DIALENTRY"})
            MDataBase::GetInstance()->Delete(key);
        UserSettings* settings = UserSettings::GetInstance();
        settings->SetDefaults();
        settings->Save();
        MShortKeyMap::GetInstance()->SetDefaults();
        SetDefaultBrowser(false);
    }

    // Opening replaces m_page, and the controls are built from the settings of that moment. A test
    // that changes a setting behind the page's back has to open it again to see the effect.
    MQZPage& OpenSettings()
    {
        m_page = Open(std::make_unique<MSysSetPageEx>(), u"ext:page:sysset");
        return *m_page;
    }
    MQZPage& OpenShortKeys()
    {
        m_page = Open(std::make_unique<MShortKeySetPage>(), u"ext:page:shortkeyset");
        return *m_page;
    }
    int Run(const WCHAR* text) { return m_page->GetScriptAction()->Execute(text, &window); }

    int Selected(const WCHAR* id) { return static_cast<MHtmlSelect&>(Field(id)).GetSelectedIndex(); }

    // The record as the store holds it now, not as the process's instance has it.
    static UserSettingsRecord Stored()
    {
        // A new object is filled by Load, so a value that the page changed only in memory does not
        // show up here.
        UserSettings stored;
        EXPECT_TRUE(stored.Load());
        return stored;
    }
    static CString StoredText(const WCHAR* key)
    {
        CString text;
        MDataBase::GetInstance()->ReadString(key, text);
        return text;
    }
    static CString RegistryFolder()
    {
        MRegEditer registry;
        CString text;
        // If the key cannot be opened the text stays empty, and the comparison in the test then
        // fails.
        if (registry.Open(u"Software\\TOVIX6", HKEY_LOCAL_MACHINE))
            registry.GetString(u"ULP", text);
        return text;
    }
    static void PutFolder(const std::string& underRoot)
    {
        // Works on the host's side of the device: "SD2" here is "\SD2" for the program.
        const std::filesystem::path folder = ProgramDevice().File("root/" + underRoot);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "x.txt") << "x";
    }

    zentlib::RefPtr<MQZPage> m_page;
};

// One row of the table: edit changes a control on the open page, and field picks the value to
// compare out of a record. The same field function is used on the stored record and on the
// process's instance.
struct FieldCase
{
    const char* name;
    // Takes the fixture as an argument because the rows are made before a page is open; the
    // function finds the control when its case runs.
    std::function<void(SettingsPagesTest&)> edit;
    std::function<int(const UserSettingsRecord&)> field;
    int expected;
};

TEST_F(SettingsPagesTest, EachControlWritesItsFieldAndTheSaveReachesTheStore)
{
    // These make the edit functions. They capture by copy since the parameters are gone by the
    // time a case runs; the ids and values are literals, so the copied pointers stay valid.
    auto select = [](const WCHAR* id, int index)
    { return [=](SettingsPagesTest& t) { t.Select(id, index); }; };
    auto check = [](const WCHAR* id, bool on)
    { return [=](SettingsPagesTest& t) { t.Field(id).SetChecked(on); }; };
    auto text = [](const WCHAR* id, const WCHAR* value)
    { return [=](SettingsPagesTest& t) { t.Field(id).SetValue(value); }; };
    // Several fields do not hold what the control shows. For the "inverse" rows a cleared box
    // stores 1. Some selects store a value and not the index: index 2 of the switch speed is 80,
    // index 0 of the cache pages is 6. The range is typed in KB and kept in bytes: 2048 becomes
    // 2097152, while 50 would be 51200 and is raised to 102400, which "abc" gives too.
    const FieldCase cases[] = {
        {"font size", select(u"fsize", 5), [](const UserSettingsRecord& s) { return int{s.fontSize}; }, 5},
        {"text limit", select(u"fp", 3), [](const UserSettingsRecord& s) { return int{s.textLimitIndex}; },
         3},
        {"line spacing", select(u"rowspace", 4),
         [](const UserSettingsRecord& s) { return int{s.lineSpacing}; }, 4},
        {"pictures", select(u"ps", 1), [](const UserSettingsRecord& s) { return int{s.pictureQuality}; }, 1},
        {"collapse", check(u"uco", true), [](const UserSettingsRecord& s) { return int{s.collapseContent}; },
         1},
        {"scroll bar", check(u"ssb", true), [](const UserSettingsRecord& s) { return int{s.hideScrollBar}; },
         1},
        {"switch speed", select(u"pdv", 2), [](const UserSettingsRecord& s) { return int{s.switchSpeed}; },
         80},
        {"cache pages", select(u"cs", 0), [](const UserSettingsRecord& s) { return int{s.pagesKept}; }, 6},
        {"wap is inverse", check(u"uw", false),
         [](const UserSettingsRecord& s) { return int{s.wapCompressionOff}; }, 1},
        {"history is inverse", check(u"clearhis", false),
         [](const UserSettingsRecord& s) { return int{s.historyOff}; }, 1},
        {"popups", check(u"nif", true), [](const UserSettingsRecord& s) { return int{s.blockPopups}; }, 1},
        {"passwords", select(u"ufpwdset", 2), [](const UserSettingsRecord& s) { return int{s.passwordMode}; },
         2},
        {"cursor is index + 1", select(u"mouseSpeed", 0),
         [](const UserSettingsRecord& s) { return s.cursorSensitivity; }, 1},
        {"preload is inverse", check(u"pd", false),
         [](const UserSettingsRecord& s) { return int{s.preloadOff}; }, 1},
        {"preload depth is the value", select(u"vz", 2),
         [](const UserSettingsRecord& s) { return s.preloadDepth; }, 3},
        {"downloads at once", select(u"dtc", 2),
         [](const UserSettingsRecord& s) { return int{s.concurrentDownloads}; }, 3},
        {"threads", select(u"dtt", 0), [](const UserSettingsRecord& s) { return int{s.threadsPerDownload}; },
         1},
        {"after download", select(u"noty", 3),
         [](const UserSettingsRecord& s) { return int{s.afterDownload}; }, 3},
        {"range in KB", text(u"mds", u"2048"), [](const UserSettingsRecord& s) { return s.rangeSize; },
         2048 * 1024},
        {"range floor", text(u"mds", u"50"), [](const UserSettingsRecord& s) { return s.rangeSize; }, 102400},
        {"range not a number", text(u"mds", u"abc"), [](const UserSettingsRecord& s) { return s.rangeSize; },
         102400},
    };
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults again, as the one before has saved its change.
        ResetStore();
        OpenSettings();
        c.edit(*this);
        // The window records through all cases, so the calls of this save are those after this
        // position.
        const size_t before = window.Calls().size();
        EXPECT_EQ(Run(u"ext:script:ok"), 1);
        EXPECT_EQ(c.field(Stored()), c.expected);
        // The instance must agree with the store, or the running program would go on with the old
        // value until its next start.
        EXPECT_EQ(c.field(*UserSettings::GetInstance()), c.expected);
        const std::vector<std::string> calls = window.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                  std::vector<std::string>(std::begin(kSaved), std::end(kSaved)));
    }
}

TEST_F(SettingsPagesTest, GifAndProxyReachTheirFieldsAndTheCommands)
{
    OpenSettings();
    Field(u"egf").SetChecked(true);
    // The two radio buttons share a name. The last argument is the field to search after: null
    // finds the first, and passing that one finds the second.
    MHtmlControl* off = m_page->FindFieldByName(u"proxy", false, nullptr);
    ASSERT_NE(off, nullptr);
    MHtmlControl* on = m_page->FindFieldByName(u"proxy", false, off);
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->HasClientAction());
    off->SetChecked(false);
    on->SetChecked(true);
    Run(u"ext:script:ok");
    EXPECT_EQ(Stored().gifAnimationOff, 1);
    EXPECT_EQ(Stored().useProxy, 1);
    // Taking the very first call also shows that opening the page sent the window nothing.
    EXPECT_EQ(window.Calls().at(0), "SendCommand 0xA07 0");
}

TEST_F(SettingsPagesTest, BuildingCorrectsValuesOutOfRangeAndShowsTheDefaultFontSize)
{
    // A reference to the process's instance, so the page's corrections can be seen in it directly.
    UserSettings& s = *UserSettings::GetInstance();
    s.fontSize = 0;
    s.typefaceIndex = 99;
    // Less than the 102400 that a save allows as its least. Building the page does not raise it to
    // that floor but goes to 300 KB, which is the 307200 saved below.
    s.rangeSize = 50000;
    s.lineSpacing = 11;
    // The select stores its index plus one, so going back to an index takes one off; this is the
    // value where such a subtraction would overflow.
    s.cursorSensitivity = std::numeric_limits<std::int32_t>::min();
    s.Save();
    OpenSettings();
    const int menuSize = MUIApp::GetInstance().GetMenuFont()->GetHeight();
    // Font size 0 means that none is chosen, and the select then points at the menu font's height,
    // counted from 9: a height of 12 would select index 3, and 3 is what the save writes.
    EXPECT_EQ(Selected(u"fsize"), menuSize - 9);
    EXPECT_EQ(s.typefaceIndex, 0);
    EXPECT_EQ(Field(u"mds").GetValue(), u"300");
    // Corrected in memory only: the store has them once the page saves.
    EXPECT_EQ(Stored().typefaceIndex, 99);
    Run(u"ext:script:ok");
    EXPECT_EQ(Stored().fontSize, menuSize - 9);
    EXPECT_EQ(Stored().typefaceIndex, 0);
    EXPECT_EQ(Stored().rangeSize, 307200);
    EXPECT_EQ(Stored().lineSpacing, 2);
    EXPECT_EQ(Stored().cursorSensitivity, 1); // none of the offered ones: the first is shown and saved
}

TEST_F(SettingsPagesTest, TheSoftKeysAndTheDefaultBrowserAreSavedWhenOffered)
{
    OpenSettings();
    // The soft key selects exist only if softKeyChoices was set when the page was built, hence the
    // second opening after the change.
    EXPECT_EQ(m_page->FindFieldById(u"psk1"), nullptr);
    UserSettings::GetInstance()->softKeyChoices = 1;
    OpenSettings();
    Select(u"psk1", 6);
    Select(u"psk2", 2);
    Field(u"dfb").SetChecked(true);
    Run(u"ext:script:ok");
    EXPECT_EQ(Stored().leftSoftKey, 6);
    EXPECT_EQ(Stored().rightSoftKey, 2);
    EXPECT_TRUE(IsDefaultBrowser());

    // Opened again to see that the box reflects the present state, and then that clearing it takes
    // the default browser setting back.
    OpenSettings();
    EXPECT_TRUE(Field(u"dfb").IsChecked());
    Field(u"dfb").SetChecked(false);
    Run(u"ext:script:ok");
    EXPECT_FALSE(IsDefaultBrowser());
}

TEST_F(SettingsPagesTest, TheDownloadFolderIsCleanedAndKeptInTheStoreAndTheRegistry)
{
    OpenSettings();
    EXPECT_EQ(Field(u"dlp").GetValue(), u"\\My Documents\\");
    // The characters that a name cannot hold are dropped, and the slash is dropped with them
    // instead of becoming a separator: "a:b*?"<>|/c" shrinks to "abc". The backslashes stay.
    Field(u"dlp").SetValue(u"\\My Documents\\a:b*?\"<>|/c\\");
    Run(u"ext:script:ok");
    EXPECT_EQ(StoredText(u"DLP"), u"\\My Documents\\abc\\");
    EXPECT_EQ(RegistryFolder(), u"\\My Documents\\abc\\");
}

TEST_F(SettingsPagesTest, SwitchingTheStorageKeepsTheSubFolder)
{
    ASSERT_TRUE(tovix::profile::SetString("storage", "cards", "Storage Card, SD2"));
    PutFolder("Storage Card");
    PutFolder("SD2");
    std::vector<CString> storages;
    ListStorageFolders(storages);
    ASSERT_EQ(storages.size(), 2u);
    // The order in which the two cards are listed is not assumed. Radio 0 is the device's own
    // storage and the cards follow at 1 and 2, so a card's radio is its list index plus one.
    const int sd2 = storages[0] == u"SD2" ? 1 : 2;
    // The two card radios are 1 and 2, which add up to 3, so this is the other one.
    const int card = 3 - sd2;
    // Written before the page is opened, so that the page starts with the SD2 radio checked.
    MDataBase::GetInstance()->WriteString(u"DLP", u"\\SD2\\Music\\");
    OpenSettings();
    std::vector<MHtmlControl*> radios;
    int index = -1;
    while (MHtmlControl* field = m_page->NextFieldOfType(index, -1, true))
        if (field->GetName() == u"se")
            radios.push_back(field);
    ASSERT_EQ(radios.size(), 3u);
    EXPECT_TRUE(radios[sd2]->IsChecked());
    EXPECT_FALSE(radios[0]->IsChecked());
    // Each step starts from the folder the last one left, so "Music" has to survive going from SD2
    // to the other card, to no card at all and back to SD2.
    const std::pair<int, const char*> steps[] = {
        {card, "\\Storage Card\\Music\\"}, {0, "\\Music\\"}, {sd2, "\\SD2\\Music\\"}};
    for (const auto& [radio, expected] : steps)
    {
        CString handle;
        radios[radio]->GetHandleString(handle);
        // Runs the radio's client action by its handle. The result is -1 even though the folder
        // field has changed.
        EXPECT_EQ(Run(CString(u"ext:script:clientaction:") + handle), -1);
        EXPECT_EQ(Utf8(Field(u"dlp").GetValue()), expected);
    }
}

TEST_F(SettingsPagesTest, LeavingReturnsToWhereThePageWasOpenedFrom)
{
    OpenSettings();
    EXPECT_EQ(Run(u"ext:script:back"), -1);
    EXPECT_EQ(window.Calls(), std::vector<std::string>{"SendCommand 0x207 0"});

    // A new page, since godownset changes how this one is left: "back" and "ok" then open an
    // address that reloads the list and no longer send 0x207.
    OpenSettings();
    EXPECT_EQ(Run(u"ext:script:godownset"), -1);
    EXPECT_EQ(Run(u"ext:script:back"), -1);
    EXPECT_EQ(Run(u"ext:script:ok"), 1);
    const std::vector<std::string> calls = window.Calls();
    // One call is from the first page, one each from godownset and "back", and three from the
    // save, whose last call is the address at index 5.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "ExecuteUrl #godownset");
    EXPECT_EQ(calls[2], "ExecuteUrl ext:>>ext:back>>ext:script:reloadlist:return");
    EXPECT_EQ(calls[5], "ExecuteUrl ext:>>ext:back>>ext:script:reloadlist:downsetok");
}

TEST_F(SettingsPagesTest, RestoreAsksAndPutsTheStandardSettingsBack)
{
    UserSettings& s = *UserSettings::GetInstance();
    s.pictureQuality = 0;
    s.rangeSize = 9 * 1024 * 1024;
    s.Save();
    MDataBase::GetInstance()->WriteString(u"DLP", u"\\Elsewhere\\");
    MDataBase::GetInstance()->WriteString(u"DIALENTRY", u"Work");
    // The page is opened on the changed values, so that the restore has something on screen to
    // replace.
    OpenSettings();
    {
        // The inner block ends this set of answers before the next one is set up. After a "no" the
        // verb still returns 1, so the stored values have to be looked at.
        ScriptedMessageBoxes boxes({kMessageBoxAnswerNo});
        EXPECT_EQ(Run(u"ext:script:reset"), 1);
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    EXPECT_EQ(Stored().rangeSize, 9 * 1024 * 1024);
    EXPECT_EQ(StoredText(u"DIALENTRY"), u"Work");

    ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
    EXPECT_EQ(Run(u"ext:script:reset"), 1);
    // Compared with what SetDefaults gives and not with fixed numbers, so a changed default does
    // not break the test.
    UserSettings standard;
    standard.SetDefaults();
    EXPECT_EQ(Stored().rangeSize, standard.rangeSize);
    EXPECT_EQ(Stored().pictureQuality, standard.pictureQuality);
    EXPECT_EQ(StoredText(u"DLP"), u"\\My Documents\\");
    EXPECT_EQ(RegistryFolder(), u"\\My Documents\\");
    // The dial entry is part of the restore: it goes back to "System" and is not simply removed.
    EXPECT_EQ(StoredText(u"DIALENTRY"), u"System");
    // The page shows the restored values.
    EXPECT_EQ(Field(u"dlp").GetValue(), u"\\My Documents\\");
}

TEST_F(SettingsPagesTest, ClearAsksEmptiesThePrivateDataAndKeepsTheDownloadFolder)
{
    UserSettings& s = *UserSettings::GetInstance();
    s.blockPopups = 1;
    s.Save();
    // A folder other than the standard one, to show the difference from the restore, which would
    // put "\My Documents\" back.
    MDataBase::GetInstance()->WriteString(u"DLP", u"\\Elsewhere\\");
    MDataBase::GetInstance()->WriteString(u"IUL", u"typed");
    MDataBase::GetInstance()->WriteString(u"DSN", u"S1");
    OpenSettings();
    ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
    EXPECT_EQ(Run(u"ext:script:clear"), 1);
    EXPECT_EQ(boxes.Shown(), std::vector<std::string>{"<default>|Очистить все настройки и данные?|4"});
    UserSettings standard;
    standard.SetDefaults();
    EXPECT_EQ(Stored().blockPopups, standard.blockPopups);
    EXPECT_EQ(StoredText(u"DLP"), u"\\Elsewhere\\");
    EXPECT_EQ(StoredText(u"DIALENTRY"), u"System");
    // The list is complete and in order. It has no 0x207, so clearing does not leave the page, and
    // the logout comes last.
    EXPECT_EQ(window.Calls(), (std::vector<std::string>{"SendCommand 0xA07 1", "SendCommand 0xA03 0",
                                                        "SendCommand 0x619 0", "ExecuteUrl ext:logout"}));
    // The private data: the typed addresses and the session's sn.
    EXPECT_EQ(Utf8(StoredText(u"IUL")), "");
    EXPECT_EQ(Utf8(StoredText(u"DSN")), "");
    // The hub the clear made goes before the device does.
    MQZRunTime::DeleteInstance([] {});
}

TEST_F(SettingsPagesTest, TheLoaderMakesBothPages)
{
    MQZLoaclPageLoader loader;
    for (const WCHAR* text : {u"ext:page:sysset", u"ext:page:shortkeyset"})
        EXPECT_EQ(loader.OnUrl(text, &window), 1) << Utf8(CString(text));
}

TEST_F(SettingsPagesTest, GoldenSettingsPage)
{
    EXPECT_TRUE(MatchesGoldenText(Dump(OpenSettings()), "sysset.txt"));
    // The page was opened as "ext:page:sysset" but gives its own request the address with an "x"
    // at the end.
    EXPECT_EQ(m_page->GetRequest().url, u"ext:page:syssetx");
}

TEST_F(SettingsPagesTest, AKeyBoundOnTheShortKeyPageStaysBound)
{
    OpenShortKeys();
    // The number in the id is the place in the map's array: "single_key1" is single[1] and "key11"
    // is combination[11]. The selected index is stored as it is.
    Select(u"single_key1", 4);
    Select(u"key11", 20);
    Select(u"itime", 4);
    EXPECT_EQ(Run(u"ext:script:ok"), 1);
    EXPECT_EQ(window.Calls(), std::vector<std::string>{"SendCommand 0x207 0"});
    MShortKeyMap& map = *MShortKeyMap::GetInstance();
    // The defaults wipe what the save left in memory, so the values found after Load can only have
    // come from the store.
    map.SetDefaults();
    map.Load();
    EXPECT_EQ(map.single[1], 4);
    EXPECT_EQ(map.combination[11], 20);
    EXPECT_EQ(map.window, 0);
    // The page shows what is stored, "ОТКЛ" for a window of 0.
    OpenShortKeys();
    EXPECT_EQ(Selected(u"single_key1"), 4);
    EXPECT_EQ(Selected(u"itime"), 4);
    // Number 11 belongs to a combination, so there is no single-key select for it.
    EXPECT_EQ(m_page->FindFieldById(u"single_key11"), nullptr);

    EXPECT_EQ(Run(u"ext:script:reset"), 1);
    map.SetDefaults();
    // The expected 2 may also be the default, so a different number is put in first; 2 after Load
    // then shows that the reset was really stored.
    map.single[1] = 0;
    map.Load();
    EXPECT_EQ(map.single[1], 2);
    EXPECT_EQ(map.window, MShortKeyMap::kDefaultWindow);
}

TEST_F(SettingsPagesTest, EachIntervalChoiceIsSavedAsItsWindow)
{
    // The first four choices go up in steps of 500, so index 1 is 1000; the last breaks the row
    // and is 0.
    const int windows[] = {500, 1000, 1500, 2000, 0}; // "ОТКЛ" last: no combinations
    MShortKeyMap& map = *MShortKeyMap::GetInstance();
    for (int index = 0; index < 5; ++index)
    {
        SCOPED_TRACE(index);
        OpenShortKeys();
        Select(u"itime", index);
        EXPECT_EQ(Run(u"ext:script:ok"), 1);
        // Clears the window of this round out of the shared map, so that Load has to bring it back
        // from the store.
        map.SetDefaults();
        map.Load();
        EXPECT_EQ(map.window, windows[index]);
    }
}

TEST_F(SettingsPagesTest, GoldenShortKeyPage)
{
    EXPECT_TRUE(MatchesGoldenText(Dump(OpenShortKeys()), "shortkeyset.txt"));
}

} // namespace
} // namespace tovix::test
