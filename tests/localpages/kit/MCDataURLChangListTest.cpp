// The address replacement rules of mobile sites: the two keys an address is looked up by, an "ext:" text
// whose address part alone is replaced, and the gate of the setting and the mobile-site test.

#include "localpages/kit/MCDataURLChangList.h"

#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"
#include "net/services/MCDData.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

TEST(MCDataURLChangList, RulesMatchTheAddressOrItsOtherSpelling)
{
    MCDataURLChangList rules;
    rules.Add(u"http://wap.a.example", u"http://m.a.example/");
    rules.Add(u"3g.b.example/x", u"ext:go:local:http://m.b.example/");
    struct Row
    {
        const char16_t* text;
        int answer;
        const char* after;
    };
    const Row rows[] = {
        {u"http://wap.a.example/", 1, "http://m.a.example/"}, // the trailing "/" dropped
        {u"ext:go:guess:HTTP://3G.B.EXAMPLE/X", 1,
         "ext:go:local:http://m.b.example/"},                                   // lower case, no scheme
        {u"ext:go:guess:wap.a.example", 1, "ext:go:guess:http://m.a.example/"}, // the scheme put in front
        {u"ext:go:guess:wap.a.example=1", 0, "ext:go:guess:wap.a.example=1"},   // "=" is part of the address
        {u"http://wap.c.example/", 0, "http://wap.c.example/"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        CString text(row.text);
        EXPECT_EQ(rules.ApplyRules(text), row.answer);
        EXPECT_EQ(Utf8(text), row.after);
    }
}

// The rules apply to the addresses of mobile sites ("3g.", "wap." and the local network's "192.168."), and
// only while those go directly (no WAP compression).
TEST(MCDataURLChangList, OnlyMobileSitesAreReplacedAndOnlyWhileTheyGoDirectly)
{
    TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    MCDData items;
    items.SetFolder(GetProgramDir() + u"\\CDDATA\\");
    const std::string rules = NameValueData({{"http://wap.a.example", "http://m.a/"},
                                             {"http://3g.b.example", "http://m.b/"},
                                             {"http://192.168.0.1", "http://m.c/"},
                                             {"http://d.example", "http://m.d/"}});
    ASSERT_TRUE(MCDData::WriteItemFile(items.GetFolder() + u"ur_url_replace", u"r1",
                                       reinterpret_cast<const unsigned char*>(rules.data()),
                                       static_cast<int>(rules.size())));
    FakeRunTimeHub hub;
    hub.contentItems = &items;
    UserSettings& settings = *UserSettings::GetInstance();
    const std::uint8_t kept = settings.wapCompressionOff;
    const struct
    {
        const char16_t* text;
        bool direct;
        int answer;
        const char* after;
    } rows[] = {
        {u"http://wap.a.example/", true, 1, "http://m.a/"},
        {u"http://3g.b.example/", true, 1, "http://m.b/"},
        {u"http://192.168.0.1/", true, 1, "http://m.c/"},
        {u"http://d.example/", true, 0, "http://d.example/"}, // a rule, but no mobile site
        {u"http://192.168.0.1/", false, 0, "http://192.168.0.1/"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)) + (row.direct ? " direct" : " compressed"));
        settings.wapCompressionOff = row.direct ? 1 : 0;
        CString text(row.text);
        EXPECT_EQ(MCDataURLChangList().ReplaceUrl(text), row.answer);
        EXPECT_EQ(Utf8(text), row.after);
    }
    settings.wapCompressionOff = kept;
}

TEST(MCDataURLChangList, NothingIsReplacedWithoutContentItems)
{
    CString text(u"http://wap.a.example/");
    EXPECT_EQ(MCDataURLChangList().ReplaceUrl(text), 0);
    EXPECT_EQ(Utf8(text), "http://wap.a.example/");
}

} // namespace
} // namespace tovix::test
