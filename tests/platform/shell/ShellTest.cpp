/*
 * Checks how the phone's shell calls behave when a host folder plays the device: system
 * parameters, version, special folders, program starts, file opening and storage cards. The
 * fixture opens a device profile on a temporary folder; tests change profile settings or put files
 * under its "root" folder, then make the call as a phone program would. Accepted starts and
 * openings become hand-offs, which Record mode keeps for TakeRecordedHandOffs, while Live and Log
 * modes leave their trace in handoff.log or in a started opener. The mode and the recorded list
 * outlive a test, so the fixture resets them.
 */
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/detail/HandOff.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/shell/StorageCards.h"
#include "platform/shell/SystemInfo.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using tovix::shell::HandOff;
using tovix::shell::HandOffMode;

// GoogleTest builds a new fixture object for each test, so settings and files put into m_device by
// one test are gone in the next.
class ShellTest : public testing::Test
{
protected:
    // A fatal failure here skips the test body, so no test runs against a profile that did not
    // open. Taking the recorded hand-offs also clears them, which drops whatever an earlier test
    // left untaken.
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        tovix::shell::SetHandOffMode(HandOffMode::Record);
        tovix::shell::TakeRecordedHandOffs();
    }
    // Puts the mode back for tests that chose Live or Log, even when they ended early on a failed
    // ASSERT.
    void TearDown() override { tovix::shell::SetHandOffMode(HandOffMode::Record); }

    // Writes a file under the phone's "\" and answers its host path.
    std::string PutFile(const std::string& phoneRelative, const std::string& bytes = "x")
    {
        // The phone's root is the "root" folder of the device: "My Documents/a.txt" lands in
        // root/My Documents/a.txt and a phone program calls it "\My Documents\a.txt".
        const std::string path = m_device.Path() + "/root/" + phoneRelative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(tovix::test::WriteFileBytes(path, bytes));
        return path;
    }

    // Holds the profile's data, the phone's "root" and handoff.log; it has to outlive each call a
    // test makes.
    tovix::test::TempDir m_device;
};

TEST_F(ShellTest, SystemParametersComeFromTheProfile)
{
    WCHAR text[64] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof(text), text, 0));
    EXPECT_EQ(std::u16string(text), u"PocketPC");

    // The new value shows in the next call, so a setting changed after OpenDevice needs no
    // reopening.
    ASSERT_TRUE(tovix::profile::SetString("device", "oem", "Телефон X1"));
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(text), text, 0));
    EXPECT_EQ(std::u16string(text), u"Телефон X1");

    // The size counts characters, the zero included; a longer text is cut to it.
    WCHAR small[11] = {u'k', u'k', u'k', u'k', u'k', u'k'};
    // Five characters leave room for four letters and the zero at index 4. The filler at index 5
    // must survive, which proves that nothing is written past the given size.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 5, small, 0));
    EXPECT_EQ(std::u16string(small), u"Теле");
    EXPECT_EQ(small[5], u'k');
    // "Телефон X1" has 10 characters, so 11 is the smallest size that holds it whole.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 11, small, 0));
    EXPECT_EQ(std::u16string(small), u"Телефон X1");
    SetLastError(0);
    // A size of 0 has no room even for the zero, so the call fails where a size of 5 only cut the
    // text.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, 0, small, 0));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The platform type is never cut: "PocketPC" needs 9 characters.
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 8, small, 0));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The refused call must leave the buffer as it was, still holding the text of the call before.
    EXPECT_EQ(std::u16string(small), u"Телефон X1");
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 9, small, 0));

    EXPECT_FALSE(SystemParametersInfoW(0xE0, sizeof(text), text, 0));
    EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
}

TEST_F(ShellTest, VersionComesFromTheProfile)
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 5u);
    EXPECT_EQ(version.dwMinorVersion, 2u);
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_CE);

    // The profile keeps text; the call turns "4" into the number 4.
    ASSERT_TRUE(tovix::profile::SetString("device", "os_major", "4"));
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 4u);

    // 12 bytes end after the minor version, short of the full structure, so the call must refuse
    // to fill the rest.
    version.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExW(&version));
}

TEST_F(ShellTest, SpecialFolders)
{
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_FAVORITES, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\Favorites");
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\My Documents");

    // The trailing backslash is there on purpose: the answered path must come back without it.
    ASSERT_TRUE(tovix::profile::SetString("folders", "favorites", "\\Windows\\Избранное\\"));
    // Naming a folder in the profile does not create it. The TRUE in the next call does, and
    // without this check the later one could pass on a folder that was there all along.
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Избранное"), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_FAVORITES, TRUE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\Избранное");
    EXPECT_EQ(GetFileAttributesW(path), FILE_ATTRIBUTE_DIRECTORY);

    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x1A, FALSE));
}

TEST_F(ShellTest, CommandLinesSplitByThePhoneRules)
{
    // One command line and the arguments it must split into; the first word is an argument like
    // the others, since the program's name travels apart from the line.
    struct Row
    {
        const char16_t* line;
        std::vector<std::u16string> arguments;
    };
    // The C++ literals double each backslash, so "\\\\" below is two backslashes in the line.
    // Quotes may open inside a word and shield its blanks without splitting it: a"b c"d gives "ab
    // cd". Blanks alone give no argument, while a quoted nothing gives an empty one. In the "say"
    // row the last three quotes are a doubled one, kept as a literal, and then the closing one.
    const std::vector<Row> rows = {
        {u"-n -url tel:123", {u"-n", u"-url", u"tel:123"}},
        {u"-service \"SMS\"  -body \"a b\" -to \"+1\"",
         {u"-service", u"SMS", u"-body", u"a b", u"-to", u"+1"}},
        {u"\"ends\\\\\" next", {u"ends\\", u"next"}}, // 2n backslashes, then a closing quote
        {u"\"in\\\"side\" x", {u"in\"side", u"x"}},   // 2n+1 backslashes: a literal quote
        {u"a\\\\b \\x", {u"a\\\\b", u"\\x"}},         // backslashes without a quote stand
        {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},     // "" inside quotes
        {u"\"\" x\t\ty", {u"", u"x", u"y"}},          // an empty quoted argument
        {u"a\"b c\"d", {u"ab cd"}},
        {u"  ", {}},
    };
    for (const Row& row : rows)
    {
        // Copying unit by unit into a narrow string works because the rows hold ASCII only.
        SCOPED_TRACE(std::string(row.line, row.line + std::char_traits<char16_t>::length(row.line)));
        EXPECT_EQ(tovix::shell::SplitCommandLine(row.line), row.arguments);
    }
}

TEST_F(ShellTest, PhoneProgramsAreHandedOffWithTheirArguments)
{
    // A writable string, since CreateProcessW takes its command line as a mutable buffer. The
    // quoted body must arrive as one argument with its semicolon and blanks, read by no host
    // shell.
    std::u16string commandLine = u"-service \"SMS\"  -body \"hello; rm -rf /\" -to \"+123\"";
    PROCESS_INFORMATION process = {};
    // The folder is written "\WINDOWS" here and "\Windows" in the live test; both are accepted,
    // and the record keeps the caller's spelling.
    ASSERT_TRUE(CreateProcessW(u"\\WINDOWS\\tmail.exe", commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, nullptr, &process));
    // The caller gets two handles to close and a process id other than 0, although the hand-off
    // was only recorded.
    EXPECT_TRUE(CloseHandle(process.hProcess));
    EXPECT_TRUE(CloseHandle(process.hThread));
    EXPECT_NE(process.dwProcessId, 0u);

    const std::vector<HandOff> handOffs = tovix::shell::TakeRecordedHandOffs();
    ASSERT_EQ(handOffs.size(), 1u);
    EXPECT_EQ(handOffs[0].program, u"\\WINDOWS\\tmail.exe");
    const std::vector<std::u16string> expected = {u"-service",        u"SMS", u"-body",
                                                  u"hello; rm -rf /", u"-to", u"+123"};
    EXPECT_EQ(handOffs[0].arguments, expected);
    EXPECT_TRUE(tovix::shell::TakeRecordedHandOffs().empty());
}

TEST_F(ShellTest, NothingElseIsStarted)
{
    // This file exists, so its refusal below comes from the program not being one that is handed
    // off, even though the error says "not found".
    PutFile("My Documents/setup.exe");
    // Four ways to miss: an existing program in another folder, an unlisted name in \Windows, a
    // known name without its folder, and a host path.
    for (const char16_t* image :
         {u"\\My Documents\\setup.exe", u"\\Windows\\cmd.exe", u"tmail.exe", u"/bin/sh"})
    {
        SetLastError(0);
        EXPECT_FALSE(
            CreateProcessW(image, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_TRUE(tovix::shell::TakeRecordedHandOffs().empty());
}

TEST_F(ShellTest, TheMediaPlayerIsHandedOffOnlyWhenItsFileIsThere)
{
    // The quotes wrap the address and the switch together, so both must reach the player as a
    // single argument.
    std::u16string argument = u"\"http://m/v.qzs -x\"";
    // First try, before any file exists; the same call succeeds at the end once the player's file
    // is in place.
    EXPECT_FALSE(CreateProcessW(u"\\QZLive\\QZPLAYER.exe", argument.data(), nullptr, nullptr, FALSE, 0x10,
                                nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder that bears the player's name, to show that the name alone is not enough.
    std::filesystem::create_directories(m_device.File("root/Dir/QZPLAYER.exe"));
    PutFile("QZLive/QZPLAYER.exe");
    PutFile("QZLive/QZPLAYER.exe.lnk");
    // With the real player now present, these still fail: the folder of that name, the shortcut
    // beside the player, and the right path without its leading backslash.
    for (const char16_t* image :
         {u"\\Dir\\QZPLAYER.exe", u"\\QZLive\\QZPLAYER.exe.lnk", u"QZLive\\QZPLAYER.exe"})
    {
        // Cleared in each round, so an error left by the round before cannot satisfy the check
        // below.
        SetLastError(0);
        EXPECT_FALSE(CreateProcessW(image, argument.data(), nullptr, nullptr, FALSE, 0x10, nullptr, nullptr,
                                    nullptr, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_TRUE(tovix::shell::TakeRecordedHandOffs().empty());

    ASSERT_TRUE(CreateProcessW(u"\\QZLive\\QZPLAYER.exe", argument.data(), nullptr, nullptr, FALSE, 0x10,
                               nullptr, nullptr, nullptr, nullptr));
    const std::vector<HandOff> handOffs = tovix::shell::TakeRecordedHandOffs();
    ASSERT_EQ(handOffs.size(), 1u);
    EXPECT_EQ(handOffs[0].program, u"\\QZLive\\QZPLAYER.exe");
    EXPECT_EQ(handOffs[0].arguments, std::vector<std::u16string>{u"http://m/v.qzs -x"});
}

TEST_F(ShellTest, LiveHandOffsOfPhoneProgramsGoToTheLog)
{
    // Even in Live mode these two phone programs are not run on the host; their hand-offs are
    // written to handoff.log.
    tovix::shell::SetHandOffMode(HandOffMode::Live);
    std::u16string first = u"-n -url tel:5551234";
    // Holds the three characters the log has to escape: a backslash, a line break and, by way of
    // \" in the command line, quotes.
    std::u16string second = u"-body \"line\\one\ntwo \\\"q\\\"\"";
    ASSERT_TRUE(CreateProcessW(u"\\Windows\\cprog.exe", first.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, nullptr));
    ASSERT_TRUE(CreateProcessW(u"\\Windows\\tmail.exe", second.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, nullptr));
    // One line for each hand-off, in call order, with the program first and each word in quotes.
    // The line break inside the body is written as a backslash and an n, so it cannot split the
    // entry in two.
    EXPECT_EQ(tovix::test::ReadFileBytes(m_device.File("handoff.log")),
              "\"\\\\Windows\\\\cprog.exe\" \"-n\" \"-url\" \"tel:5551234\"\n"
              "\"\\\\Windows\\\\tmail.exe\" \"-body\" \"line\\\\one\\ntwo \\\"q\\\"\"\n");
}

TEST_F(ShellTest, AHandOffLogThatIsNoFileFailsAtOnce)
{
    // In a child with a deadline: a log opened before its type was known would wait on the FIFO for ever.
    ASSERT_EQ(mkfifo(m_device.File("handoff.log").c_str(), 0600), 0);
    tovix::shell::SetHandOffMode(HandOffMode::Live);
    std::u16string arguments = u"-n -url tel:5551234";
    // The lambda turns the outcome into 1 or 0, and 0 is expected: a hand-off that cannot be
    // logged must make CreateProcessW fail, not pass unnoticed.
    EXPECT_EQ(tovix::test::RunInChildWithin(10,
                                            [&]
                                            {
                                                return CreateProcessW(u"\\Windows\\cprog.exe",
                                                                      arguments.data(), nullptr, nullptr,
                                                                      FALSE, 0, nullptr, nullptr, nullptr,
                                                                      nullptr)
                                                           ? 1
                                                           : 0;
                                            }),
              0);
}

TEST_F(ShellTest, OpeningAFileHandsItToTheOpener)
{
    // The length is given because the bytes hold zeros, at which a plain C string would end. The
    // returned host path is what the opener's argument is compared with.
    const std::string host = PutFile("My Documents/song 1.mp3", std::string("ID3\x03\0\0", 6));
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = u"open";
    // Spelled in other case than the file on disk: phone paths ignore case even where the host's
    // file system does not.
    info.lpFile = u"\\my documents\\SONG 1.mp3";
    ASSERT_TRUE(ShellExecuteEx(&info));
    // By the ShellExecute convention a value above 32 means success, and 32 or less an error.
    EXPECT_GT(reinterpret_cast<std::intptr_t>(info.hInstApp), 32);
    const std::vector<HandOff> handOffs = tovix::shell::TakeRecordedHandOffs();
    ASSERT_EQ(handOffs.size(), 1u);
    EXPECT_EQ(handOffs[0].program, u"xdg-open");
    ASSERT_EQ(handOffs[0].arguments.size(), 1u);
    // Asks the file system whether both paths lead to the same file, so a different spelling, such
    // as a resolved link in the temporary path, still passes.
    EXPECT_TRUE(
        std::filesystem::equivalent(std::filesystem::u8path(std::u8string(handOffs[0].arguments[0].begin(),
                                                                          handOffs[0].arguments[0].end())),
                                    host));
}

TEST_F(ShellTest, OpeningRefusesWhatCouldRun)
{
    // Carries both marks of a program, a "#!" line and the execute permission.
    const std::string script = PutFile("My Documents/run.sh", "#!/bin/sh\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    PutFile("My Documents/app.Desktop", "[Desktop Entry]\n");
    PutFile("My Documents/setup.EXE", "MZ");
    PutFile("My Documents/game.jar", "PK");
    // Can be opened on its own, so the last two rows fail for their verb and parameters and not
    // for the file.
    PutFile("My Documents/plain.txt");
    struct Row
    {
        const char16_t* file;
        const char16_t* verb;
        const char16_t* parameters;
        DWORD error;
    };
    // The kind of refusal matters: a file that exists but could run is denied, whatever the case
    // of its extension. Climbing with ".." must stay under the phone's root, so the host's
    // /etc/passwd is simply not found. Verbs other than "open" and extra parameters are invalid,
    // which keeps "--help" from reaching the opener as an option.
    const Row rows[] = {
        {u"\\My Documents\\run.sh", u"open", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\app.Desktop", nullptr, nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\setup.EXE", u"open", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\game.jar", u"open", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\missing.txt", u"open", nullptr, ERROR_FILE_NOT_FOUND},
        {u"\\..\\..\\etc\\passwd", u"open", nullptr, ERROR_FILE_NOT_FOUND},
        {u"\\My Documents\\plain.txt", u"print", nullptr, ERROR_INVALID_PARAMETER},
        {u"\\My Documents\\plain.txt", u"open", u"--help", ERROR_INVALID_PARAMETER},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.file, row.file + std::char_traits<char16_t>::length(row.file)));
        SHELLEXECUTEINFO info = {};
        info.cbSize = sizeof(info);
        info.lpVerb = row.verb;
        info.lpFile = row.file;
        info.lpParameters = row.parameters;
        EXPECT_FALSE(ShellExecuteEx(&info));
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_LE(reinterpret_cast<std::intptr_t>(info.hInstApp), 32);
    }
    EXPECT_TRUE(tovix::shell::TakeRecordedHandOffs().empty());
}

TEST_F(ShellTest, OnlyViewerTypesWhoseFirstBytesAgreeAreOpened)
{
    // 16 bytes: the 8 of the PNG signature, 4 of length and "IHDR". The count is needed because of
    // the zeros.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    // The literal is split after \x20 because "f" is a hex digit and would be read as part of the
    // escape; "ELF" after \x7F below is split for the same reason.
    const std::string isoMedia("\0\0\0\x20"
                               "ftypisom",
                               12);
    // Both the extension and the first bytes must agree. RIFF files differ only at byte 8, so
    // "WAVE" passes as .wav and "AVI " does not. Text has no signature: an empty .txt opens while
    // an empty .png is refused, and zero bytes are accepted only after the UTF-16 mark, as
    // wide.txt against binary.txt shows. HTML may start with a byte order mark and blanks before
    // its markup. "#!" is fine for .amr but refused in .txt and .html. The last extension decides,
    // so notes.txt.exe is an .exe.
    const struct
    {
        const char* name;
        std::string bytes;
        bool opened;
    } rows[] = {
        {"photo.JPG", "\xFF\xD8\xFF\xE0", true},
        {"logo.png", png, true},
        {"anim.gif", "GIF89a", true},
        {"pic.bmp", "BM6", true},
        {"tune.mp3", "\xFF\xFB\x90\x64", true},
        {"memo.amr", "#!AMR\n", true},
        {"ring.mid", "MThd", true},
        {"voice.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), true},
        {"film.mp4", isoMedia, true},
        {"film.mkv", "\x1A\x45\xDF\xA3", true},
        {"clip.avi", std::string("RIFF\x24\0\0\0AVI LIST", 16), true},
        {"clip.wmv", "\x30\x26\xB2\x75\x8E\x66\xCF\x11", true},
        {"manual.pdf", "%PDF-1.4\n", true},
        {"notes.txt", "Заметки\r\n\tpage 2\f", true},
        {"wide.txt", std::string("\xFF\xFEh\0i\0", 6), true},
        {"empty.txt", "", true},
        {"page.HTM", "\xEF\xBB\xBF \r\n<!DOCTYPE html><p>", true},
        {"page.xhtml", "<?xml version=\"1.0\"?><html>", true},
        // A viewer's extension on other bytes is refused.
        {"photo.jpg", "MZ\x90\0", false},
        {"logo.png", "GIF89a", false},
        {"film.mp4",
         "\x7F"
         "ELF\x02\x01",
         false},
        {"voice.wav", std::string("RIFF\x24\0\0\0AVI LIST", 16), false},
        {"manual.pdf", "<html>", false},
        {"run.txt", "#!/bin/sh\nrm -rf ~\n", false},
        {"binary.txt", std::string("ab\0cd", 5), false},
        {"page.html", "#!/usr/bin/env python3\n", false},
        {"page.html", "plain words, no markup", false},
        {"empty.png", "", false},
        // Everything else: code, installers, launchers, plug-ins, unknown names.
        {"app.jnlp", "<?xml version=\"1.0\"?><jnlp>", false},
        {"tool.py", "print('hi')\n", false},
        {"pkg.deb", "!<arch>\n", false},
        {"setup.cab", "MSCF\0\0\0\0", false},
        {"app.flatpakref", "[Flatpak Ref]\n", false},
        {"game.jar", "PK\x03\x04", false},
        {"page.wml", "<wml>", false},
        {"README", "plain text", false},
        {"notes.txt.exe", "MZ", false},
        {"page.", "<html>", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Names that come back, such as logo.png, are written again with the new bytes. On a host
        // that tells case apart, photo.JPG and photo.jpg lie side by side, and the exact spelling
        // has to win for the second one to be refused.
        PutFile(std::string("My Documents/") + row.name, row.bytes);
        const std::u16string name(row.name, row.name + std::strlen(row.name));
        const std::u16string phonePath = u"\\My Documents\\" + name;
        // The verb stays null, which counts as "open".
        SHELLEXECUTEINFO info = {};
        info.cbSize = sizeof(info);
        // The structure holds only a pointer, so phonePath must live until the call returns.
        info.lpFile = phonePath.c_str();
        SetLastError(0);
        EXPECT_EQ(ShellExecuteEx(&info), row.opened ? TRUE : FALSE);
        if (!row.opened)
        {
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
        // Taking the list in each round empties it, so the count belongs to this row alone.
        EXPECT_EQ(tovix::shell::TakeRecordedHandOffs().size(), row.opened ? 1u : 0u);
    }
}

// The live opener is whatever "xdg-open" the PATH finds: here a script that writes down what it was given
// and whether a descriptor the program left open without close-on-exec reached it.
TEST_F(ShellTest, LiveOpenerGetsThePathAloneAndNoDescriptorOfOurs)
{
    const std::string host = PutFile("My Documents/clip one.3gp", std::string("\0\0\0\x18"
                                                                              "ftyp3gp4",
                                                                              12));
    const std::string bin = m_device.File("bin");
    const std::string report = m_device.File("opened");
    const std::string opener = bin + "/xdg-open";
    std::filesystem::create_directories(bin);
    // Writes three lines: the number of arguments, the first argument, and whether descriptor 50
    // is open in the script's own process. It writes to a temporary name and renames it at the
    // end, so the wait below never finds a half-written report.
    ASSERT_TRUE(tovix::test::WriteFileBytes(
        opener,
        "#!/bin/sh\n"
        "{ echo \"$#\"; echo \"$1\"; if [ -e /proc/$$/fd/50 ]; then echo inherited; else echo closed; fi; }"
        " > \"$0.tmp\"\n"
        "mv \"$0.tmp\" '" +
            report + "'\n"));
    // Without the execute permission the search through PATH would pass this script over.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const int open = ::open(host.c_str(), O_RDONLY);
    ASSERT_GE(open, 0);
    ASSERT_EQ(dup2(open, 50), 50); // a duplicate does not close on exec
    close(open);
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // Our folder goes first, so this script is found before an installed xdg-open; the rest of
    // PATH stays, because the script needs mv.
    setenv("PATH", (bin + ":" + path).c_str(), 1);

    tovix::shell::SetHandOffMode(HandOffMode::Live);
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof(info);
    info.lpFile = u"\\My Documents\\clip one.3gp";
    const bool opened = ShellExecuteEx(&info);
    // The call does not wait for the opener, so the report is polled for: up to 3000 rounds of 10
    // ms, about 30 seconds, and not at all if the call failed.
    for (int wait = 0; opened && wait < 3000 && !std::filesystem::exists(report); wait++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // PATH and descriptor 50 belong to the whole test process. They are put back before the
    // assertions below, since a failed ASSERT would leave the test and pass them on to later ones.
    setenv("PATH", path.c_str(), 1);
    close(50);

    ASSERT_TRUE(opened);
    const std::string lines = tovix::test::ReadFileBytes(report);
    const size_t first = lines.find('\n');
    const size_t second = lines.find('\n', first + 1);
    // Guards the cuts below, which need two line ends. A good report reads "1", the path, then
    // "closed".
    ASSERT_NE(second, std::string::npos) << lines;
    EXPECT_EQ(lines.substr(0, first), "1");
    // The file name contains a blank, so a path split on its way would show here and in the count.
    EXPECT_TRUE(std::filesystem::equivalent(lines.substr(first + 1, second - first - 1), host)) << lines;
    EXPECT_EQ(lines.substr(second + 1), "closed\n");
}

TEST_F(ShellTest, LogModeNeverStartsTheOpener)
{
    tovix::shell::SetHandOffMode(HandOffMode::Log);
    const std::string host = PutFile("My Documents/a.txt");
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof(info);
    info.lpFile = u"\\My Documents\\a.txt";
    ASSERT_TRUE(ShellExecuteEx(&info));
    const std::string log = tovix::test::ReadFileBytes(m_device.File("handoff.log"));
    // rfind with position 0 looks at the start only, so this asks whether the log begins with the
    // opener's name and an opening quote.
    EXPECT_EQ(log.rfind("\"xdg-open\" \"", 0), 0u) << log;
    EXPECT_NE(log.find("a.txt\"\n"), std::string::npos) << log;
}

TEST_F(ShellTest, StorageCardsAndTheirProjectFiles)
{
    WIN32_FIND_DATAW card = {};
    SetLastError(0);
    // Before the profile names any cards, the search fails at once and leaves no handle to close.
    EXPECT_EQ(FindFirstFlashCard(&card), INVALID_HANDLE_VALUE);

    // Names are parted by commas, and the blank after a comma is not part of the name. A folder
    // becomes a card by standing in this list, not by lying in the root.
    ASSERT_TRUE(tovix::profile::SetString("storage", "cards", "Storage Card, SD2"));
    PutFile("Storage Card/top.txt");
    PutFile("Storage Card/Music/a.mp3");
    PutFile("Storage Card/Music/Deep/b.mp3"); // not in a project folder itself
    PutFile("SD2/Docs/c.doc");
    PutFile("Other/d.txt"); // not a card

    std::vector<std::pair<std::u16string, DWORD>> cards;
    // The first call already fills in a card, hence the loop that stores before it asks for the
    // next. The dwOID kept with each name is what EnumProjectsFiles later takes to pick the card.
    HANDLE search = FindFirstFlashCard(&card);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
        cards.emplace_back(card.cFileName, card.dwOID);
    while (FindNextFlashCard(search, &card));
    // Read before FindClose, which could change the last error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    ASSERT_EQ(cards.size(), 2u);
    // The test relies on no order from the search. Sorted, "SD2" comes before "Storage Card", so
    // index 1 below is the card with the music.
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ(cards[0].first, u"SD2");
    EXPECT_EQ(cards[1].first, u"Storage Card");

    std::vector<std::u16string> files;
    // Captures nothing, so it can turn into the plain callback the call expects; the target list
    // travels through the LPARAM instead. Answering TRUE asks for the next file.
    auto collect = [](LPCWSTR path, LPARAM parameter) -> BOOL
    {
        reinterpret_cast<std::vector<std::u16string>*>(parameter)->push_back(path);
        return TRUE;
    };
    ASSERT_TRUE(
        EnumProjectsFiles(collect, cards[1].second, u"*.*", nullptr, reinterpret_cast<LPARAM>(&files)));
    std::sort(files.begin(), files.end());
    // Files in the card's root and one folder down are listed; Deep/b.mp3 lies two folders down
    // and is left out, and so is everything on SD2.
    const std::vector<std::u16string> expected = {u"\\Storage Card\\Music\\a.mp3",
                                                  u"\\Storage Card\\top.txt"};
    EXPECT_EQ(files, expected);

    // 7 is the id of neither card. The call has to fail before it reaches the callback, which
    // would write through the null list passed here.
    EXPECT_FALSE(EnumProjectsFiles(collect, 7, u"*.*", nullptr, 0));
}

} // namespace
