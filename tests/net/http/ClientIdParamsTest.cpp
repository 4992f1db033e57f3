/*
 * Checks which URLs count as one of the configured sites, and what the identity parameters make of
 * such a URL. The fixture writes the site lists to a fresh device profile, fills g_identity and
 * installs a lookup that reads from it. The lookup runs while a URL is being extended, so a test
 * changes the identity by refilling that list. A refused URL must come back unchanged along with
 * the false result.
 */
#include "net/http/ClientIdParams.h"

#include "base/stream/NameValue.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{

// Kept at file scope because the lookup is a plain function and can carry no state of its own.
// SetUp refills it for each test.
NameValueList g_identity;

bool LookUpIdentity(const CString& name, CString& value)
{
    return g_identity.GetValue(name, value);
}

class MakerSites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(tovix::profile::SetString("sites", "navigation", "nav.example, portal.example"));
        ASSERT_TRUE(tovix::profile::SetString("sites", "download", "dl.example.net"));
        g_identity = NameValueList();
        g_identity.Add(u"dn", u"D 1");
        g_identity.Add(u"ss", u"240x320");
        g_identity.Add(u"pfid", u"31");
        SetClientIdLookup(LookUpIdentity);
    }
    // Takes the lookup out again, so a later test in the same program doesn't get its identity
    // from this list.
    void TearDown() override { SetClientIdLookup(nullptr); }

    tovix::test::TempDir m_device;
};

} // namespace

TEST_F(MakerSites, OnlyTheHostDecides)
{
    struct Row
    {
        const char16_t* url;
        bool maker;
    };
    const Row rows[] = {
        {u"http://nav.example/", true},
        {u"http://NAV.Example:8080/a?b", true},
        {u"https://www.nav.example/x", true},
        {u"http://dl.example.net/f.cab", true},
        {u"http://mirror.dl.example.net/f.cab", true},
        {u"portal.example/index", true},
        {u"http://evilnav.example/", false},
        {u"http://nav.example.evil.test/", false},
        {u"http://evil.test/nav.example/", false},
        {u"http://evil.test/?site=nav.example", false},
        {u"http://evil.test/qz123_pn/", false},
        {u"http://nav.example@evil.test/", false},
        // User information: a reader by the RFC connects to the host after the "@", so none counts.
        {u"http://nav.example:80@evil.test/", false},
        {u"http://user@nav.example/", false},
        {u"http://u:p@www.nav.example:8080/a", false},
        {u"nav.example:1@evil.test/", false},
        {u"http://evil.test#@x.nav.example/", false},
        {u"http://evil.test\\@x.nav.example/", false},
        {u"http://nav.example?to=a@b.example", true},
        {u"http://nav.example/mail/a@b.example", true},
        {u"http://example.net/", false},
        {u"", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        EXPECT_EQ(IsMakerSiteUrl(row.url), row.maker);
    }
}

TEST_F(MakerSites, IdentityParameters)
{
    CString url = u"http://nav.example/p";
    EXPECT_TRUE(AppendClientIdParams(url));
    // The lookup's "pfid" goes out under the name "pf", and the blank in "D 1" as %20.
    EXPECT_EQ(url, u"http://nav.example/p?dn=D%201&ss=240x320&pf=31");
    EXPECT_FALSE(AppendClientIdParams(url)); // "dn=" already there
    EXPECT_EQ(url, u"http://nav.example/p?dn=D%201&ss=240x320&pf=31");

    CString redirect = u"http://dl.example.net/get?id=7";
    EXPECT_TRUE(AppendClientIdParamsOnRedirect(redirect));
    // This URL has a query already, so the parameters join it with "&" instead of "?".
    EXPECT_EQ(redirect, u"http://dl.example.net/get?id=7&dn=D%201&ss=240x320&pf=31");

    CString userInfo = u"http://nav.example:80@evil.test/p";
    EXPECT_FALSE(AppendClientIdParams(userInfo));
    EXPECT_EQ(userInfo, u"http://nav.example:80@evil.test/p");

    CString foreign = u"http://evil.test/?u=nav.example";
    EXPECT_FALSE(AppendClientIdParams(foreign));
    EXPECT_EQ(foreign, u"http://evil.test/?u=nav.example");

    g_identity = NameValueList();
    g_identity.Add(u"dn", u"D");
    g_identity.Add(u"ss", u"240x320");
    // With one of the three values missing nothing is appended, not even the two that are known.
    CString withoutPfid = u"http://nav.example/";
    EXPECT_FALSE(AppendClientIdParams(withoutPfid));
    EXPECT_EQ(withoutPfid, u"http://nav.example/");

    SetClientIdLookup(nullptr);
    CString beforeStart = u"http://nav.example/";
    EXPECT_FALSE(AppendClientIdParams(beforeStart));
}
