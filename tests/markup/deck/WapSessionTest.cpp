// WML variables: kept per host for the run, references between them resolved, the fields of a page saved,
// and read on loading threads while the UI thread writes them (run under ThreadSanitizer with the label
// `threads`).

#include "markup/deck/MWapSession.h"

#include "render/page/MHtmlControl.h"
#include "tests/render/typeset/TypesetFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace tovix::test
{
namespace
{

// Stores variables for a host in a registry or a single session and checks what is read back. The
// registry tests write through SetWapVariables or SaveFormVariables and read through
// CopyWapVariables, whose list Resolved joins into one line such as "a=2 b=2 c=3", so that order,
// names and resolved values are compared together. Each test makes its own session or registry, so
// no variables pass between them. The threaded test shares one registry between a copying thread
// and a writing one.
std::string Resolved(MWapSessionRegistry& sessions, const CString& url)
{
    NameValueList variables;
    if (!CopyWapVariables(sessions, url, variables))
        return "(none)";
    std::string out;
    for (int i = 0; i < variables.GetCount(); i++)
        out += (i ? " " : "") + Utf8(variables.NameAt(i)) + "=" + Utf8(variables.GetAt(i).value);
    return out;
}

TEST(WapSession, ReferencesReadAsTheVariablesTheyName)
{
    MWapSession session(u"127.0.0.1");
    const struct
    {
        const char16_t* name;
        const char16_t* value;
        const char16_t* resolved;
    } rows[] = {
        {u"plain", u"5", u"5"},       {u"bare", u"$plain", u"5"},     {u"wrapped", u"$(plain)", u"5"},
        {u"chain", u"$(bare)", u"5"}, {u"unset", u"$(nowhere)", u""}, {u"self", u"$self", u""},
        {u"ping", u"$(pong)", u""}, // a loop of two ends at the first name seen again
        {u"pong", u"$ping", u""},     {u"dollar", u"$", u"$"},        {u"price", u"5$", u"5$"},
    };
    // All names go in before a value is read, so "ping" can point at "pong", which is added after
    // it.
    for (const auto& row : rows)
        session.Add(row.name, row.value);
    // Entry i is paired with row i, which holds because the names are distinct and the session
    // keeps the order they were added in.
    for (int i = 0; i < session.GetCount(); i++)
    {
        SCOPED_TRACE(Utf8(session.NameAt(i)));
        EXPECT_EQ(Utf8(session.ValueAt(i)), Utf8(CString(rows[i].resolved)));
        const CString* found = session.Find(rows[i].name);
        ASSERT_TRUE(found);
        // Compares addresses: a lookup by name must lead to the same stored string as reading by
        // index, not to an equal copy.
        EXPECT_EQ(found, &session.ValueAt(i));
    }
    EXPECT_EQ(session.Find(u"Plain"), nullptr);
    EXPECT_EQ(Utf8(session.GetValueOrEmpty(u"chain")), "5");
}

TEST(WapSession, EverySiteHasItsOwnVariables)
{
    MWapSessionRegistry sessions;
    NameValueList first;
    first.Add(u"a", u"1");
    first.Add(u"b", u"$a");
    SetWapVariables(sessions, u"http://wap.example/one.wml", first);
    NameValueList second;
    second.Add(u"a", u"2");
    second.Add(u"c", u"3");
    SetWapVariables(sessions, u"http://wap.example:8080/dir/two.wml?x=1", second);
    SetWapVariables(sessions, u"http://other.example/", NameValueList());

    // Port, path and query do not set the two addresses apart, so both lists meet in one session:
    // "a" takes its new value in its old place, "b" still holds "$a" and now reads 2, and "c" goes
    // to the end.
    EXPECT_EQ(Resolved(sessions, u"http://wap.example/three.wml"), "a=2 b=2 c=3");
    EXPECT_EQ(Resolved(sessions, u"http://other.example/"), "(none)"); // an empty list makes no session
    MLockGuard guard(sessions.GetLock());
    EXPECT_EQ(GetWapSession(sessions, u"http://third.example/", false), nullptr);
    EXPECT_EQ(Utf8(GetWapSession(sessions, u"http://third.example/", true)->GetSiteKey()), "third.example");
    EXPECT_NE(GetWapSession(sessions, u"http://third.example/", false), nullptr);
}

class WapSessionPage : public TypesetFixture
{
};

TEST_F(WapSessionPage, APageLeavesItsTextInputsAndSelects)
{
    MWapSessionRegistry sessions;
    PagePtr inputs = Build(240,
                           [](MTypeSet& t)
                           {
                               t.AddEditControl(u"user", u"", u"", 1, -1, false, -1);
                               t.AddEditControl(u"pin", u"1234", u"", 1, -1, true, -1);
                               t.BeginSelect(u"city", false, u"", false);
                               t.AddSelectOption(u"Москва", u"msk", u"", false);
                               t.AddSelectOption(u"Питер", u"spb", u"", true);
                               t.EndSelect(u"");
                               t.AddCheckControl(u"remember", u"on", u"", true, MHtmlControl::kCheckBox);
                               t.AddHiddenField(u"token", u"t", u"");
                               t.AddButton(u"go", u"OK", u"", MHtmlControl::kSubmit);
                           });
    inputs->FindFieldByName(u"user", false, nullptr)->SetValue(u"Иван");
    SaveFormVariables(sessions, u"http://wap.example/login.wml", inputs.get());
    // The select gives the value of its chosen option, not the label, and the password its plain
    // text. The check box, though checked, leaves no variable, nor do the hidden field and the
    // button.
    EXPECT_EQ(Resolved(sessions, u"http://wap.example/next.wml"), "user=Иван pin=1234 city=spb");

    PagePtr plain = Build(240, [](MTypeSet& t) { t.AddText(u"no fields"); });
    SaveFormVariables(sessions, u"http://plain.example/", plain.get());
    SaveFormVariables(sessions, u"http://plain.example/", nullptr);
    EXPECT_EQ(Resolved(sessions, u"http://plain.example/"), "(none)");
}

TEST(WapSessionThreads, LoadingThreadsReadWhileTasksWrite)
{
    MWapSessionRegistry sessions;
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                NameValueList variables;
                CopyWapVariables(sessions, u"http://wap.example/", variables);
                // "alias" refers to "va", and round 0 stores both in one call. A copy that caught
                // "alias" without "va" would resolve it to an empty string and fail here.
                for (int i = 0; i < variables.GetCount(); i++)
                    EXPECT_FALSE(variables.GetAt(i).value.IsEmpty());
            }
        });
    for (int round = 0; round < 2000; round++)
    {
        NameValueList list;
        // The names run from "va" to "vz" in the first 26 rounds; later rounds write over them.
        list.Add(CString(u"v") + CString(std::u16string(1, static_cast<char16_t>(u'a' + round % 26))), u"x");
        list.Add(u"alias", u"$va");
        SetWapVariables(sessions, u"http://wap.example/", list);
    }
    // Must come before the join, since the reader loops until it sees this flag.
    done.store(true);
    reader.join();
    EXPECT_EQ(Resolved(sessions, u"http://wap.example/").substr(0, 14), "va=x alias=x v");
}

} // namespace
} // namespace tovix::test
