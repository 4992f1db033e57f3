/*
 * Checks how logins are captured from submitted forms, kept sealed in the store record "AUF" and
 * filled into later forms. TestForm and TestPage build the two kinds of input, a real form and a
 * page of loose fields, and report their values as one string, so most tests capture one, fill an
 * empty twin and compare. The store, the password setting and the device's key file are shared
 * state that the fixture sets up or restores. A capture writes the record at once and a new
 * MAutoFormManUnit loads it, which is why many tests create a second one to see what was really
 * saved.
 */
#include "userdata/MAutoFormManUnit.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/text/MNameDigest.h"
#include "base/thread/RefPtr.h"
#include "render/page/MControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "platform/shell/detail/DataKey.h"
#include "render/page/MQZPage.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{

using tovix::test::ScriptedMessageBoxes;
using tovix::test::StoreTest;
using tovix::test::Utf8;

// The values that UserSettings::passwordMode is given here. A number outside them, such as 3,
// discards a new login just as kNever does.
constexpr int kAsk = 0;
constexpr int kAutomatic = 1;
constexpr int kNever = 2;
// Only scheme and host of this address enter a saved form's key; the port, path and query are
// there to show that they do not matter.
const CString kSite = u"http://127.0.0.1:8080/login?next=1";

// A form of fields {name, type, value}, the fields owned here as their controls would own them.
class TestForm
{
public:
    // The default action carries a query, so the tests that use it also depend on the query being
    // cut before the key is made.
    explicit TestForm(const CString& action = u"/signin?x=1")
        : m_form(std::make_unique<MHtmlForm>(action, true, u"", u"", false, false))
    {
    }
    TestForm& Field(const CString& name, int type, const CString& value = CString())
    {
        auto field = std::make_unique<MHtmlControl>(name, value, u"", false);
        field->SetType(type);
        // The form keeps a bare pointer while m_fields owns the field, so the form may be used
        // only as long as this object lives.
        m_form->AddField(field.get());
        m_fields.push_back(std::move(field));
        return *this;
    }
    // The login form: user, pass, then a text field after the password.
    static TestForm Login(const CString& user, const CString& pass)
    {
        TestForm login;
        login.Field(u"user", MHtmlControl::kText, user)
            .Field(u"pass", MHtmlControl::kPassword, pass)
            .Field(u"go", MHtmlControl::kSubmit, u"Go")
            .Field(u"after", MHtmlControl::kText);
        // Returning by value moves only the unique_ptrs. The fields stay where they are on the
        // heap, so the pointers inside the form remain valid.
        return login;
    }
    std::string Value(int index) const { return Utf8(m_fields[static_cast<size_t>(index)]->GetValue()); }
    // Each field ends with a semicolon, also an empty one: a filled login form reads
    // "alice;s3cret;Go;;", where the last bare semicolon is the field "after".
    std::string Values() const
    {
        std::string values;
        for (const auto& field : m_fields)
            values += Utf8(field->GetValue()) + ";";
        return values;
    }

    MHtmlForm* Form() { return m_form.get(); }

private:
    std::unique_ptr<MHtmlForm> m_form;
    std::vector<std::unique_ptr<MHtmlControl>> m_fields;
};

class MAutoFormManTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // In this mode a new login is saved without a question, so tests that only add logins need
        // no scripted answer. Replacing a saved login with other values still asks.
        Setting(kAutomatic);
    }
    // One test loosens the permissions of the key file. Restoring them here works even when that
    // test stops early at a failed ASSERT, and later tests find a usable key again.
    void TearDown() override { chmod(KeyPath().c_str(), 0600); }

    static void Setting(int mode)
    {
        UserSettings::GetInstance()->passwordMode = static_cast<std::uint16_t>(mode);
    }
    // The device's key file in the test program's keys folder.
    static std::string KeyPath()
    {
        // The key file is named after the id stored in the device folder. Reading with >> drops
        // the line end, which would otherwise become part of the path.
        std::ifstream file(tovix::profile::DeviceFolder() + "/keys/device.id");
        std::string id;
        file >> id;
        return tovix::shell::KeysFolder() + "/" + id + ".key";
    }

    // Captures the login form with the values on the page, then fills an empty one there: its values.
    static std::string SaveThenFill(MAutoFormManUnit& forms, const CString& savedOn, const CString& filledOn)
    {
        TestForm saved = TestForm::Login(u"alice", u"s3cret");
        forms.CaptureForm(saved.Form(), savedOn);
        // The empty form has the same action and field names as the saved one. Both are part of
        // the key, so only the page address can make a difference between the two calls.
        TestForm shown = TestForm::Login(u"", u"");
        forms.FillForm(shown.Form(), filledOn);
        return shown.Values();
    }
};

// The hex of an ASCII text's UTF-16LE bytes.
std::string StoredTextHex(const std::u16string& text)
{
    std::string hex;
    for (char16_t unit : text)
    {
        char digits[8];
        // Low byte first, then a zero high byte: "ol" becomes "6f006c00". The mask drops the upper
        // half of the unit, so the result is right for ASCII only.
        std::snprintf(digits, sizeof digits, "%02x00", static_cast<unsigned>(unit & 0xFF));
        hex += digits;
    }
    return hex;
}

std::string Bytes16(const std::string& ascii)
{
    std::string bytes;
    // Puts a zero byte behind every character, the raw UTF-16LE form of an ASCII text, for
    // searching in the bytes of files.
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// Reads the record field by field in its stored order: the key, then marker 1024 with name and
// value for each entry, then 1025 and two strings. A change of this order or of the markers would
// make existing records unreadable.
TEST_F(MAutoFormManTest, TheRecordHoldsTheKeyTheSealedEntriesAndTwoStrings)
{
    MAutoFormManUnit forms;
    // Constructing the unit makes it the registered service, so code that asks the slot gets this
    // very object.
    EXPECT_EQ(ServiceSlot<MAutoFormMan>::Get(), &forms);
    TestForm login = TestForm::Login(u"alice", u"s3cret");
    forms.CaptureForm(login.Form(), kSite);
    ASSERT_EQ(forms.GetCount(), 1);

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(MDataBase::GetInstance()->ReadWhole(u"AUF", bytes));
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    CString key;
    ASSERT_TRUE(reader.ReadString(key));
    CString expectedKey; // scheme and host of the page, the action without query, every field's name
    NameDigestKey(u"http://127.0.0.1/signinuserpassgoafter", expectedKey);
    EXPECT_EQ(key, expectedKey);
    EXPECT_EQ(key.GetLength(), 16);
    // The submit field "go" counts for the key but is not stored. The empty field "after" is
    // stored, and its empty value is sealed like the others.
    for (const char* name : {"user", "pass", "after"})
    {
        SCOPED_TRACE(name);
        int marker = 0;
        CString fieldName;
        CString value;
        ASSERT_TRUE(reader.ReadInt(marker) && reader.ReadString(fieldName) && reader.ReadString(value));
        EXPECT_EQ(marker, 1024);
        EXPECT_EQ(Utf8(fieldName), name);
        EXPECT_TRUE(MAutoFormItem::IsSealed(value)) << Utf8(value);
        EXPECT_EQ(Utf8(value).find("alice"), std::string::npos);
    }
    int end = 0;
    // Both start as "x", so finding them empty proves that empty strings were read and not just
    // that nothing happened.
    CString extra1 = u"x";
    CString extra2 = u"x";
    ASSERT_TRUE(reader.ReadInt(end) && reader.ReadString(extra1) && reader.ReadString(extra2));
    EXPECT_EQ(end, 1025);
    EXPECT_EQ(extra1, u"");
    EXPECT_EQ(extra2, u"");
    // The record simply ends after its last item; no closing key is written.
    EXPECT_EQ(reader.GetPosition(), reader.GetSize());

    MAutoFormManUnit again; // a fresh load opens the values
    MAutoFormItem item;
    ASSERT_TRUE(again.FindByKey(expectedKey, item));
    EXPECT_EQ(Utf8(item.fields.GetValueOrEmpty(u"pass")), "s3cret");
}

TEST_F(MAutoFormManTest, NoSavedValueStandsInClearInTheDeviceFolder)
{
    {
        MAutoFormManUnit forms;
        TestForm login = TestForm::Login(u"alice-login", u"Pa55-w0rd-secret");
        forms.CaptureForm(login.Form(), kSite);
        ASSERT_EQ(forms.GetCount(), 1);
    }
    // Without closing first, recent writes could still sit outside the main database file.
    tovix::registry::CloseDatabase(); // the WAL goes into the file too
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tovix::profile::DeviceFolder()))
    {
        if (!entry.is_regular_file())
            continue;
        // Counted so that the test cannot pass on an empty folder, where no search would ever run.
        files++;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Each value is looked for twice, as plain bytes and as UTF-16, because a text stored in
        // clear could have either form.
        for (const std::string& secret : {std::string("Pa55-w0rd-secret"), std::string("alice-login")})
        {
            SCOPED_TRACE(entry.path().string() + " " + secret);
            EXPECT_EQ(bytes.find(secret), std::string::npos);
            EXPECT_EQ(bytes.find(Bytes16(secret)), std::string::npos);
        }
    }
    EXPECT_GT(files, 0);
}

// AskSave takes the setting, whether a login exists for the key and whether its values are the
// same. The same values are saved under every setting in the table without a question. Otherwise
// kNever discards, kAsk always asks, and kAutomatic asks only before it replaces something.
TEST_F(MAutoFormManTest, TheDecisionFollowsTheSettingWhatExistsAndTheAnswer)
{
    const struct
    {
        int setting;
        bool exists;
        bool same;
        int answer;
        MAutoFormManUnit::Decision decision;
        const char* asked;
    } rows[] = {
        {kAsk, false, false, kMessageBoxAnswerYes, MAutoFormManUnit::Decision::Save,
         "Созранить данные входа?"},
        {kAsk, false, false, kMessageBoxAnswerNo, MAutoFormManUnit::Decision::Discard,
         "Созранить данные входа?"},
        {kAsk, true, false, kMessageBoxAnswerYes, MAutoFormManUnit::Decision::Replace,
         "Заменить данные входа?"},
        {kAsk, true, false, kMessageBoxAnswerNo, MAutoFormManUnit::Decision::KeepOld,
         "Заменить данные входа?"},
        {kAsk, true, true, 0, MAutoFormManUnit::Decision::Save, ""},
        {kAutomatic, false, false, 0, MAutoFormManUnit::Decision::Save, ""},
        {kAutomatic, true, false, kMessageBoxAnswerYes, MAutoFormManUnit::Decision::Replace,
         "Заменить данные входа?"},
        {kAutomatic, true, false, kMessageBoxAnswerNo, MAutoFormManUnit::Decision::KeepOld,
         "Заменить данные входа?"},
        {kAutomatic, true, true, 0, MAutoFormManUnit::Decision::Save, ""},
        {kNever, false, false, 0, MAutoFormManUnit::Decision::Discard, ""},
        {kNever, true, false, 0, MAutoFormManUnit::Decision::Discard, ""},
        {kNever, true, true, 0, MAutoFormManUnit::Decision::Save, ""},
        {3, false, false, 0, MAutoFormManUnit::Decision::Discard, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.setting) + " exists " + std::to_string(row.exists) + " same " +
                     std::to_string(row.same) + " answer " + std::to_string(row.answer));
        // The scripted answer matters only in rows that expect a question; the 0 in the others is
        // never used up.
        ScriptedMessageBoxes boxes({row.answer});
        EXPECT_EQ(MAutoFormManUnit::AskSave(row.setting, row.exists, row.same), row.decision);
        // An empty text in the row means that no box may be shown, so the expected list is then
        // empty instead of holding one empty message.
        const std::vector<std::string> expected =
            *row.asked ? std::vector<std::string>{std::string("<default>|") + row.asked + "|4"}
                       : std::vector<std::string>{};
        EXPECT_EQ(boxes.Shown(), expected);
    }
}

TEST_F(MAutoFormManTest, CapturesApplyTheDecision)
{
    Setting(kAsk);
    MAutoFormManUnit forms;
    TestForm first = TestForm::Login(u"alice", u"one");
    TestForm changed = TestForm::Login(u"alice", u"two");
    // Another action and other fields give this form a key of its own, so capturing it adds a
    // second login and never replaces the first.
    TestForm otherPage(u"/other");
    otherPage.Field(u"user", MHtmlControl::kText, u"carol").Field(u"pass", MHtmlControl::kPassword, u"x");
    // Fills a fresh empty form each time, since a form whose password already has a value would be
    // left as it is.
    auto filled = [&]
    {
        TestForm shown = TestForm::Login(u"", u"");
        forms.FillForm(shown.Form(), kSite);
        return shown.Values();
    };
    {
        ScriptedMessageBoxes boxes({kMessageBoxAnswerNo});
        forms.CaptureForm(first.Form(), kSite); // not saved
        EXPECT_EQ(forms.GetCount(), 0);
        // Refusing the very first login must leave no record at all, which differs from the empty
        // record that ClearAll leaves.
        EXPECT_EQ(StoredHex(u"AUF"), "absent");
    }
    {
        // The single scripted yes serves both captures: two questions are asked and both logins
        // are kept.
        ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
        forms.CaptureForm(first.Form(), kSite);
        forms.CaptureForm(otherPage.Form(), kSite);
        EXPECT_EQ(forms.GetCount(), 2);
    }
    {
        ScriptedMessageBoxes boxes({kMessageBoxAnswerNo});
        forms.CaptureForm(changed.Form(), kSite); // the old login stays
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(filled(), "alice;one;Go;;");
    }
    {
        ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
        forms.CaptureForm(changed.Form(), kSite);
        EXPECT_EQ(filled(), "alice;two;Go;;");
        // Replacing works in place under the same key, so the count stays at 2.
        EXPECT_EQ(forms.GetCount(), 2);
    }

    // With "never", the same values are saved again without a question, other values are dropped.
    Setting(kNever);
    // No answer is scripted here, and none may be needed: the first capture equals the saved "two"
    // and is kept, the second brings back "one" and is dropped.
    ScriptedMessageBoxes none;
    forms.CaptureForm(changed.Form(), kSite);
    forms.CaptureForm(first.Form(), kSite);
    EXPECT_TRUE(none.Shown().empty());
    EXPECT_EQ(filled(), "alice;two;Go;;");
    EXPECT_EQ(forms.GetCount(), 2);
}

TEST_F(MAutoFormManTest, ALoginIsFilledOnlyOnTheSiteThatSavedIt)
{
    const struct
    {
        const char16_t* filledOn;
        const char* values;
    } rows[] = {
        {u"http://127.0.0.1:8080/login", "alice;s3cret;Go;;"}, // the text field after the password stays
        {u"http://127.0.0.1:9999/elsewhere?q", "alice;s3cret;Go;;"},
        {u"http://localhost:8080/login", ";;Go;;"},
        {u"https://127.0.0.1:8080/login", ";;Go;;"},
        {u"ext:page:home", ";;Go;;"},
        {u"", ";;Go;;"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.filledOn));
        MAutoFormManUnit forms;
        EXPECT_EQ(SaveThenFill(forms, kSite, row.filledOn), row.values);
        // The store outlives the unit, so without this the next row would load this row's login.
        forms.ClearAll();
    }
    // A form on a page without an address keeps nothing.
    MAutoFormManUnit forms;
    TestForm login = TestForm::Login(u"alice", u"s3cret");
    forms.CaptureForm(login.Form(), u"");
    EXPECT_EQ(forms.GetCount(), 0);
}

TEST_F(MAutoFormManTest, OnlyFormsWithOneEmptyPasswordFieldAreFilled)
{
    MAutoFormManUnit forms;
    // Two password fields look like a change of password, so it is unclear which value is the
    // login's, and nothing is kept.
    TestForm twoPasswords;
    twoPasswords.Field(u"old", MHtmlControl::kPassword, u"a").Field(u"new", MHtmlControl::kPassword, u"b");
    forms.CaptureForm(twoPasswords.Form(), kSite);
    EXPECT_EQ(forms.GetCount(), 0);

    TestForm login = TestForm::Login(u"alice", u"s3cret");
    forms.CaptureForm(login.Form(), kSite);
    // The password already has a value, so the whole form is left alone: the user name stays empty
    // too, and no saved name is put beside a password it does not belong to.
    TestForm prefilled = TestForm::Login(u"", u"typed");
    forms.FillForm(prefilled.Form(), kSite);
    EXPECT_EQ(prefilled.Values(), ";typed;Go;;");

    TestForm noPassword;
    noPassword.Field(u"user", MHtmlControl::kText);
    forms.FillForm(noPassword.Form(), kSite);
    EXPECT_EQ(noPassword.Values(), ";");
}

TEST_F(MAutoFormManTest, TwentyOneFormsAtMost)
{
    MAutoFormManUnit forms;
    // The actions run from "/fa" to "/fv", 22 different keys and one more than the limit.
    for (int i = 0; i < 22; i++)
    {
        TestForm login(CString(u"/f") + CString(std::u16string(1, static_cast<char16_t>(u'a' + i))));
        login.Field(u"user", MHtmlControl::kText, u"u").Field(u"pass", MHtmlControl::kPassword, u"p");
        forms.CaptureForm(login.Form(), kSite);
    }
    EXPECT_EQ(forms.GetCount(), 21);
    MAutoFormManUnit loaded;
    EXPECT_EQ(loaded.GetCount(), 21);
    // The login captured first is the one that made room: "/fa" finds nothing, while "/fb" is
    // still filled, also after a reload.
    TestForm oldest(u"/fa");
    oldest.Field(u"user", MHtmlControl::kText).Field(u"pass", MHtmlControl::kPassword);
    loaded.FillForm(oldest.Form(), kSite);
    EXPECT_EQ(oldest.Values(), ";;");
    TestForm second(u"/fb");
    second.Field(u"user", MHtmlControl::kText).Field(u"pass", MHtmlControl::kPassword);
    loaded.FillForm(second.Form(), kSite);
    EXPECT_EQ(second.Values(), "u;p;");
    loaded.ClearAll();
    // Clearing leaves a record of length zero, not an absent one.
    EXPECT_EQ(StoredHex(u"AUF"), "");
}

// Builds by hand a record whose values are not sealed, using the same layout of key, entries and
// two strings. It must load and fill as it stands, and the next save must seal it.
TEST_F(MAutoFormManTest, APlainRecordOfAnOlderVersionFillsAndIsSavedSealedNextTime)
{
    CString key;
    NameDigestKey(u"http://127.0.0.1/signinuserpassgoafter", key);
    zentlib::MBytesWriter writer;
    NameValueList entries;
    entries.Add(u"user", u"old-user");
    entries.Add(u"pass", u"old-pass");
    writer.WriteString(key);
    entries.Serialize(writer);
    writer.WriteString(u"kept1");
    writer.WriteString(u"kept2");
    writer.WriteString(u""); // an empty key ends the record
    ASSERT_TRUE(MDataBase::GetInstance()->WriteBuffer(u"AUF", writer));

    MAutoFormManUnit forms;
    ASSERT_EQ(forms.GetCount(), 1);
    TestForm shown = TestForm::Login(u"", u"");
    forms.FillForm(shown.Form(), kSite);
    EXPECT_EQ(shown.Values(), "old-user;old-pass;Go;;");

    TestForm other(u"/other");
    other.Field(u"user", MHtmlControl::kText, u"b").Field(u"pass", MHtmlControl::kPassword, u"c");
    // Capturing a different form is enough, because each save writes the whole record and so seals
    // the old item along with the new one.
    forms.CaptureForm(other.Form(), kSite);
    const std::string stored = StoredHex(u"AUF");
    EXPECT_EQ(stored.find(StoredTextHex(u"old-pass")), std::string::npos);
    EXPECT_NE(stored.find(StoredTextHex(u"kept2")), std::string::npos); // the extra strings stay
    MAutoFormManUnit reloaded;
    MAutoFormItem item;
    ASSERT_TRUE(reloaded.FindByKey(key, item));
    // The value survives the change of form: what was plain before is now sealed, and opens to the
    // same text on a fresh load.
    EXPECT_EQ(Utf8(item.fields.GetValueOrEmpty(u"pass")), "old-pass");
    EXPECT_EQ(Utf8(item.extra1), "kept1");
}

TEST_F(MAutoFormManTest, ADamagedRecordKeepsTheItemsBeforeIt)
{
    {
        // The unit lives only in this block, so both items are in the store and nothing holds them
        // in memory when the record is cut.
        MAutoFormManUnit forms;
        for (const char16_t* action : {u"/a", u"/b"})
        {
            TestForm login(action);
            login.Field(u"user", MHtmlControl::kText, u"u").Field(u"pass", MHtmlControl::kPassword, u"p");
            forms.CaptureForm(login.Form(), kSite);
        }
    }
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(MDataBase::GetInstance()->ReadWhole(u"AUF", bytes));
    // The cuts lose one byte, ten bytes, and nearly the whole second item. Each falls behind the
    // first item, so loading must stop at the broken one and still keep one login.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 10, bytes.size() / 2 + 1})
    {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(MDataBase::GetInstance()->Write(u"AUF", bytes.data(), static_cast<int>(cut)));
        MAutoFormManUnit forms;
        EXPECT_EQ(forms.GetCount(), 1);
    }
}

TEST_F(MAutoFormManTest, WithoutASoundKeyNothingIsSavedAndSealedValuesAreNotFilled)
{
    MAutoFormManUnit forms;
    TestForm login = TestForm::Login(u"alice", u"s3cret");
    forms.CaptureForm(login.Form(), kSite);
    const std::string before = StoredHex(u"AUF");

    ASSERT_EQ(chmod(KeyPath().c_str(), 0644), 0); // a key others may read is no key
    TestForm other(u"/other");
    other.Field(u"user", MHtmlControl::kText, u"b").Field(u"pass", MHtmlControl::kPassword, u"secret-two");
    forms.CaptureForm(other.Form(), kSite);
    // When sealing is impossible the record must stay byte for byte as it was; neither the new
    // login nor a clear copy of its values may get in.
    EXPECT_EQ(StoredHex(u"AUF"), before);

    // Sealed values that do not open are not filled, and stay as they were.
    MAutoFormManUnit reloaded;
    // The item is loaded although its values cannot be opened. Dropping it here would lose the
    // login for good at the next save.
    EXPECT_EQ(reloaded.GetCount(), 1);
    TestForm shown = TestForm::Login(u"", u"");
    reloaded.FillForm(shown.Form(), kSite);
    EXPECT_EQ(shown.Values(), ";;Go;;");
    ASSERT_EQ(chmod(KeyPath().c_str(), 0600), 0);
    // This unit loaded the values while the key was unusable, so it can only write them back in
    // their sealed form. The equal record shows that they were neither emptied nor sealed a second
    // time.
    reloaded.Save();
    EXPECT_EQ(StoredHex(u"AUF"), before);
    // With the permissions restored a new load opens the values again, so the time without a
    // usable key has cost nothing.
    MAutoFormManUnit opened;
    TestForm filled = TestForm::Login(u"", u"");
    opened.FillForm(filled.Form(), kSite);
    EXPECT_EQ(filled.Values(), "alice;s3cret;Go;;");
}

// A page of loose inputs {name, type, value}: fields of controls that the page owns.
class TestPage
{
public:
    explicit TestPage(const CString& url) : m_page(zentlib::MakeRef<MQZPage>())
    {
        m_page->GetRequest().url = url;
    }
    TestPage& Field(const CString& name, int type, const CString& value = CString())
    {
        auto control = std::make_unique<MControl>();
        auto field = std::make_unique<MHtmlControl>(name, value, u"", false);
        field->SetType(type);
        // The bare pointer is taken before the move. The control owns the field and the page owns
        // the control, so these pointers hold as long as m_page keeps the page.
        m_fields.push_back(field.get());
        control->SetField(std::move(field));
        m_page->AddResource(std::move(control));
        return *this;
    }
    std::string Values() const
    {
        std::string values;
        for (const MHtmlControl* field : m_fields)
            values += Utf8(field->GetValue()) + ";";
        return values;
    }
    MQZPage* Get() { return m_page.Get(); }

private:
    zentlib::RefPtr<MQZPage> m_page;
    std::vector<MHtmlControl*> m_fields;
};

TEST_F(MAutoFormManTest, PagesOfLooseInputsKeepTheirLoginsByTheirAddress)
{
    // The third column is the value submitted as parameter "p". It must refer to the password
    // input by name: with an input "pwd", "$(pwd)" and "$pwd" lead to a saved login and "me;pw;",
    // while "$(other)" leaves both fields empty.
    const struct
    {
        const char16_t* url;
        const char16_t* passName;
        const char16_t* param;
        const char* filled;
    } rows[] = {
        {u"http://wap.site/login?sid=1", u"pwd", u"$(pwd)", "me;pw;"},
        {u"http://wap.site/login", u"pwd", u"$pwd", "me;pw;"},
        {u"http://wap.site/login", u"pwd", u"(pwd)", ";;"}, // no variable reference
        {u"http://wap.site/login", u"pwd", u"$(other)", ";;"},
        {u"http://wap.site/login", u"", u"$()", ";;"},        // an unnamed password input
        {u"https://wap.site/login", u"pwd", u"$(pwd)", ";;"}, // never on an https: page
        {u"http://x/?u=https://y", u"pwd", u"$(pwd)", ";;"},  // "https:" anywhere
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.url) + " " + Utf8(row.param));
        MAutoFormManUnit forms;
        // The new unit has just loaded what the row before left in the store, which could
        // otherwise fill this row's page.
        forms.ClearAll();
        TestPage submitted(row.url);
        submitted.Field(u"name", MHtmlControl::kText, u"me")
            .Field(row.passName, MHtmlControl::kPassword, u"pw");
        NameValueList params;
        params.Add(u"n", u"$(name)");
        params.Add(u"p", row.param);
        forms.CapturePage(submitted.Get(), params);
        // A second page with the same address and input names, but empty, so its values can come
        // only from the saved login.
        TestPage shown(row.url);
        shown.Field(u"name", MHtmlControl::kText).Field(row.passName, MHtmlControl::kPassword);
        forms.FillPage(shown.Get());
        EXPECT_EQ(shown.Values(), row.filled);
    }
}

TEST_F(MAutoFormManTest, AWriterKilledMidSaveLeavesTheOldOrTheNewForms)
{
    MAutoFormManUnit forms;
    TestForm login = TestForm::Login(u"alice", u"s3cret");
    forms.CaptureForm(login.Form(), kSite);
    const std::string old = StoredHex(u"AUF");
    TestForm other(u"/other");
    other.Field(u"user", MHtmlControl::kText, u"b").Field(u"pass", MHtmlControl::kPassword, u"c");
    // The change adds a second login, so the old record holds one item and a completed save two.
    auto change = [&] { forms.CaptureForm(other.Form(), kSite); };
    // With false the record must be exactly the one from before the change, with no part of the
    // new item in it. With true, below, the load must find both logins.
    EXPECT_EQ(AfterKill(u"AUF", change, false), old);
    AfterKill(u"AUF", change, true);
    MAutoFormManUnit loaded;
    EXPECT_EQ(loaded.GetCount(), 2);
}

} // namespace

namespace
{

using MAutoFormManThreads = MAutoFormManTest;

// Loading threads fill their forms while the UI thread keeps new logins: every fill finds the saved login
// whole, and the store ends with every capture.
TEST_F(MAutoFormManThreads, FillsOnLoadingThreadsMeetCapturesOnTheUiThread)
{
    MAutoFormManUnit forms;
    TestForm saved = TestForm::Login(u"alice", u"s3cret");
    forms.CaptureForm(saved.Form(), kSite);
    std::vector<std::thread> loaders;
    // The threads only count their mismatches; the sum is compared once, after all of them have
    // ended.
    std::atomic<int> wrong = 0;
    for (int thread = 0; thread < 3; thread++)
        loaders.emplace_back(
            [&]
            {
                for (int round = 0; round < 20; round++)
                {
                    TestForm shown = TestForm::Login(u"", u"");
                    forms.FillForm(shown.Form(), kSite);
                    if (shown.Values() != "alice;s3cret;Go;;")
                        wrong++;
                }
            });
    // Each capture uses a new action and so a new key, which asks no question in automatic mode.
    // The total of 11 stays below the limit of 21, so the login the threads look for is never
    // pushed out.
    for (int i = 0; i < 10; i++)
    {
        TestForm other(CString(u"/f") + CString(std::u16string(1, static_cast<char16_t>(u'a' + i))));
        other.Field(u"user", MHtmlControl::kText, u"u").Field(u"pass", MHtmlControl::kPassword, u"p");
        forms.CaptureForm(other.Form(), kSite);
    }
    // The threads use `forms` and `wrong` by reference, so they must have ended before the count
    // is read and these objects go.
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_EQ(wrong, 0);
    MAutoFormManUnit loaded;
    // One login from before the threads and ten from the loop: no capture may be lost to a fill
    // running at the same time.
    EXPECT_EQ(loaded.GetCount(), 11);
}

} // namespace
