/*
 * Checks what is handed to other programs when the user sends a message, dials a number or opens a
 * file. In record mode the shell layer keeps each hand-off in a list, which the tests take and
 * compare by program and arguments; one test switches to live mode and reads the log instead. The
 * mode and the list are shared by all tests, so the setup resets both.
 */
#include "device/PhoneHandOff.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/detail/HandOff.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using tovix::shell::HandOff;

class PhoneHandOffTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
        // Taking the list also empties it, which drops anything an earlier test left behind.
        tovix::shell::TakeRecordedHandOffs();
    }

    // The one hand-off made since the last call.
    HandOff TakeOne()
    {
        std::vector<HandOff> handOffs = tovix::shell::TakeRecordedHandOffs();
        // An EXPECT is used because an ASSERT cannot stand in a function that returns a value; the
        // empty hand-off below then keeps the first element from being read when there is none.
        EXPECT_EQ(handOffs.size(), 1u);
        return handOffs.empty() ? HandOff() : handOffs[0];
    }

    tovix::test::TempDir m_device;
};

TEST_F(PhoneHandOffTest, TextMessageArguments)
{
    struct Row
    {
        const char16_t* number;
        const char16_t* body;
        std::u16string to;
        std::u16string sentBody;
    };
    // A plus counts only as the first character after blanks: 8+800+1 becomes 88001. Commas stay;
    // brackets, blanks and hyphens go.
    const Row rows[] = {
        {u"+7 (912) 345-67-89", u"Привет", u"+79123456789", u"Привет"},
        {u"8+800+1", u"x", u"88001", u"x"},                 // a plus inside is dropped
        {u" +1", u"x", u"+1", u"x"},                        // the first character kept, blanks aside
        {u"123,456", u"say \"hi\"", u"123,456", u"say hi"}, // quotes leave the body
        {u"1", u"ends with \\", u"1", u"ends with \\"},     // a trailing backslash stays in the body
        {u"1", u"a\\\\\" -to \"666", u"1", u"a\\\\ -to 666"},
        {u"1", u"two\nlines", u"1", u"two\nlines"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.number, row.number + std::char_traits<char16_t>::length(row.number)));
        EXPECT_TRUE(SendSms(row.number, row.body));
        const HandOff handOff = TakeOne();
        EXPECT_EQ(handOff.program, u"\\Windows\\tmail.exe");
        // The body must arrive as one argument whatever it contains: the row with -to inside it
        // still yields six arguments and the number 1.
        const std::vector<std::u16string> expected = {u"-service",  u"SMS", u"-body",
                                                      row.sentBody, u"-to", row.to};
        EXPECT_EQ(handOff.arguments, expected);
    }
}

TEST_F(PhoneHandOffTest, DialKeepsDigitsOnly)
{
    DialNumber(u"+1 (555) 123-4567");
    const HandOff handOff = TakeOne();
    EXPECT_EQ(handOff.program, u"\\Windows\\cprog.exe");
    // Unlike in a text message, the leading plus is dropped too.
    const std::vector<std::u16string> expected = {u"-n", u"-url", u"tel:15551234567"};
    EXPECT_EQ(handOff.arguments, expected);
}

TEST_F(PhoneHandOffTest, LiveMessagesGoToTheHandOffLog)
{
    tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Live);
    EXPECT_TRUE(SendSms(u"+12", u"hi"));
    // The log has one line for each hand-off, with every part in quotes and each backslash
    // doubled.
    EXPECT_EQ(tovix::test::ReadFileBytes(m_device.File("handoff.log")),
              "\"\\\\Windows\\\\tmail.exe\" \"-service\" \"SMS\" \"-body\" \"hi\" \"-to\" \"+12\"\n");
    tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
}

TEST_F(PhoneHandOffTest, OpenWithShellHandsTheFileToTheOpener)
{
    const std::filesystem::path host = m_device.Path() + "/root/My Documents/movie.3gp";
    // The length is given because the bytes begin with zeros, where a plain C string would end.
    // The literal is split because the f of ftyp would otherwise be read as part of the hex
    // escape.
    ASSERT_TRUE(tovix::test::WriteFileBytes(host.string(), std::string("\0\0\0\x18"
                                                                       "ftyp3gp4",
                                                                       12)));
    EXPECT_TRUE(OpenWithShell(u"\\My Documents\\movie.3gp", true));
    const HandOff handOff = TakeOne();
    EXPECT_EQ(handOff.program, u"xdg-open");
    ASSERT_EQ(handOff.arguments.size(), 1u);

    EXPECT_FALSE(OpenWithShell(u"\\My Documents\\missing.3gp", false));
    // A missing file must fail before anything is handed over.
    EXPECT_TRUE(tovix::shell::TakeRecordedHandOffs().empty());
}

} // namespace
