/*
 * Feeds provisioning documents to DMProcessConfigXML and looks at what they leave behind. The
 * fixture gives each test its own setup through DeviceFolderTest and empties the record of
 * processed documents. A good document is then followed through three views: the connection
 * manager's enumeration, the RAS entry calls and the stored Connections that ReadConnections
 * returns. Bad documents must be refused as a whole, so after them the enumeration must still show
 * the default network alone.
 */
#include "platform/shell/ConfigXml.h"

#include "platform/conn/ConnMgr.h"
#include "platform/conn/Ras.h"
#include "platform/conn/detail/PhoneConnections.h"
#include "platform/shell/detail/ConfigRecord.h"
#include "tests/support/DeviceFolderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The same GUID as the DestId of "My WAP" in the first test's document; the two must be changed
// together.
constexpr GUID kWap = {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x58}};

// A root holding elements nested depth deep.
std::u16string Nested(int depth)
{
    std::u16string document = u"<wap-provisioningdoc>";
    for (int i = 0; i < depth; ++i)
        document += u"<characteristic type=\"CM_Networks\">";
    // One closing tag for each opened one, so the document is well formed at any depth and depth
    // alone can be the reason to refuse it.
    for (int i = 0; i < depth; ++i)
        document += u"</characteristic>";
    return document + u"</wap-provisioningdoc>";
}

class ConfigXmlTest : public tovix::test::DeviceFolderTest
{
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // Taking the documents empties the record, which lives outside the fixture; the first test
        // compares the whole list and would otherwise see documents of earlier calls.
        tovix::shell::TakeConfigDocuments();
    }

    // Lists the networks in the order of their index, asking from 0 upwards until the call fails.
    // The failure is the normal end of the list, so an error at index 0 looks the same as no
    // networks.
    static std::vector<std::u16string> Destinations()
    {
        std::vector<std::u16string> names;
        CONNMGR_DESTINATION_INFO info = {};
        for (int i = 0; SUCCEEDED(ConnMgrEnumDestinations(i, &info)); ++i)
            names.push_back(info.szDescription);
        return names;
    }
};

// The document mixes what the parser has to cope with: a declaration, a comment, both kinds of
// quotes, an entity, GUIDs in either case and empty elements with and without a space before the
// slash.
TEST_F(ConfigXmlTest, NetworksAndConnectionsBecomeThePhonesAndStay)
{
    const std::u16string document =
        u"<?xml version=\"1.0\"?>\n<wap-provisioningdoc>\n"
        u"  <!-- two networks, a GPRS and a dial-up connection -->\n"
        u"  <characteristic type=\"CM_Networks\">\n"
        u"    <characteristic type=\"My WAP\"><parm name=\"DestId\" "
        u"value=\"{11D06580-C364-55EC-9421-6ACF34129C58}\"/>"
        u"</characteristic>\n"
        u"    <characteristic type='My &amp; NET'><parm name='DestId' "
        u"value='{11d06580-c364-55ec-9421-6acf34129c57}' />"
        u"</characteristic>\n"
        u"  </characteristic>\n"
        u"  <characteristic type=\"CM_GPRSEntries\"><characteristic type=\"gprs\">"
        u"<parm name=\"DestId\" value=\"{11D06580-C364-55EC-9421-6ACF34129C58}\" />"
        u"<characteristic type=\"DevSpecificCellular\"><parm name=\"GPRSInfoValid\" value=\"1\" />"
        u"<parm name=\"GPRSInfoAccessPointName\" value=\"cmwap\" "
        u"/></characteristic></characteristic></characteristic>\n"
        u"  <characteristic type=\"CM_PPPEntries\"><characteristic type=\"cdma\">"
        u"<parm name=\"DestId\" value=\"{11D06580-C364-55EC-9421-6ACF34129C58}\"/><parm name=\"Phone\" "
        u"value=\"#777\"/>"
        u"<parm name=\"UserName\" value=\"ctwap@mycdma.cn\"/><parm name=\"Password\" value=\"pw\"/>"
        u"</characteristic></characteristic>\n"
        u"</wap-provisioningdoc>\n";
    LPWSTR result = nullptr;
    // With CFGFLAG_PROCESS the result is a copy of the document itself, in a buffer the caller has
    // to release with delete[].
    ASSERT_EQ(DMProcessConfigXML(document.c_str(), CFGFLAG_PROCESS, &result), S_OK);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::u16string(result), document);
    delete[] result;
    EXPECT_EQ(tovix::shell::TakeConfigDocuments(), std::vector<std::u16string>{document});

    // "The Internet" is there without any document and stays first; the new networks follow in
    // document order, with &amp; read as a plain ampersand.
    EXPECT_EQ(Destinations(), (std::vector<std::u16string>{u"The Internet", u"My WAP", u"My & NET"}));
    CELLGPRSCONNECTIONINFO gprs = {};
    DWORD gprsSize = sizeof gprs;
    ASSERT_EQ(
        RasGetEntryProperties(nullptr, u"gprs", nullptr, nullptr, reinterpret_cast<BYTE*>(&gprs), &gprsSize),
        0u);
    EXPECT_EQ(std::u16string(gprs.wszGPRSAccessPointName), u"cmwap");
    RASDIALPARAMS params = {};
    params.dwSize = sizeof params;
    // copy adds no terminator; the zeroed record supplies it. The entry name is what the call
    // looks the parameters up by, so it has to be set first.
    std::u16string(u"cdma").copy(params.szEntryName, RAS_MaxEntryName);
    ASSERT_EQ(RasGetEntryDialParams(nullptr, &params, nullptr), 0u);
    EXPECT_EQ(std::u16string(params.szUserName), u"ctwap@mycdma.cn");

    // The profile keeps them, the default network with them; a network of the same name is replaced.
    const tovix::conn::Connections saved = tovix::conn::ReadConnections();
    ASSERT_EQ(saved.networks.size(), 3u);
    EXPECT_EQ(saved.networks[1].guid, kWap);
    // One entry more than the document defines, so the new ones are the last two: "gprs" at 1 and
    // "cdma", with its password, at 2.
    ASSERT_EQ(saved.entries.size(), 3u);
    EXPECT_EQ(saved.entries[2].password, u"pw");
    const std::u16string again = u"<wap-provisioningdoc><characteristic type=\"CM_Networks\">"
                                 u"<characteristic type=\"My WAP\"><parm name=\"DestId\" "
                                 u"value=\"{00000000-0000-0000-0000-000000000001}\"/></characteristic>"
                                 u"</characteristic></wap-provisioningdoc>";
    ASSERT_EQ(DMProcessConfigXML(again.c_str(), CFGFLAG_PROCESS, &result), S_OK);
    delete[] result;
    // "My WAP" came again with another DestId. Had networks been matched by GUID, or simply
    // appended, there would be four here.
    EXPECT_EQ(tovix::conn::ReadConnections().networks.size(), 3u);
    EXPECT_EQ(Destinations().size(), 3u);
}

// Most rows wrap a network that would be accepted by itself, so a parser that applied elements as
// it read them would leave "n" in the list checked after the loop.
TEST_F(ConfigXmlTest, ADocumentThatIsNotUnderstoodChangesNothing)
{
    const std::u16string network = u"<characteristic type=\"CM_Networks\"><characteristic type=\"n\">"
                                   u"<parm name=\"DestId\" value=\"{11D06580-C364-55EC-9421-6ACF34129C58}\"/>"
                                   u"</characteristic></characteristic>";
    const std::u16string refused[] = {
        u"",
        u"not xml",
        u"<wap-provisioningdoc>" + network,
        u"<wap-provisioningdoc>" + network + u"</wap-provisioning>",
        u"<other>" + network + u"</other>",
        u"<wap-provisioningdoc>" + network + u"</wap-provisioningdoc><wap-provisioningdoc/>",
        u"<wap-provisioningdoc>text" + network + u"</wap-provisioningdoc>",
        u"<wap-provisioningdoc>" + network + u"<!-- open </wap-provisioningdoc>",
        u"<wap-provisioningdoc><characteristic type=\"CM_ProxyEntries\"/>" + network +
            u"</wap-provisioningdoc>",
        u"<wap-provisioningdoc><characteristic type=\"CM_Networks\"><characteristic type=\"n\">"
        u"<parm name=\"DestId\" "
        u"value=\"{11D06580}\"/></characteristic></characteristic></wap-provisioningdoc>",
        u"<wap-provisioningdoc><characteristic type=\"CM_Networks\"><characteristic type=\"n&bogus;\">"
        u"</characteristic></characteristic></wap-provisioningdoc>",
        Nested(100000), // deeper than any document, and than the stack would bear
    };
    for (const std::u16string& document : refused)
    {
        SCOPED_TRACE(testing::PrintToString(document));
        // A pointer that is not null beforehand, so that the null check below proves the call
        // cleared it on failure.
        LPWSTR result = reinterpret_cast<LPWSTR>(1);
        EXPECT_EQ(DMProcessConfigXML(document.c_str(), CFGFLAG_PROCESS, &result), E_INVALIDARG);
        EXPECT_EQ(result, nullptr);
    }
    EXPECT_EQ(Destinations(), std::vector<std::u16string>{u"The Internet"});
    LPWSTR result = nullptr;
    const std::u16string accepted = u"<wap-provisioningdoc>" + network + u"</wap-provisioningdoc>";
    // This document is sound, as the refused ones were not, so the flag alone causes E_NOTIMPL.
    // The two calls after it show that a null document and a null result pointer are refused as
    // well.
    EXPECT_EQ(DMProcessConfigXML(accepted.c_str(), CFGFLAG_METADATA, &result), E_NOTIMPL);
    EXPECT_EQ(DMProcessConfigXML(nullptr, CFGFLAG_PROCESS, &result), E_INVALIDARG);
    EXPECT_EQ(DMProcessConfigXML(accepted.c_str(), CFGFLAG_PROCESS, nullptr), E_INVALIDARG);
    // The sound document was passed twice above and still must not have been applied, since both
    // calls failed.
    EXPECT_EQ(Destinations(), std::vector<std::u16string>{u"The Internet"});
}

} // namespace
