/*
 * Checks the registry entries that make the program the default browser and the handler of its
 * page files. The tests call the device functions, then read the registry directly and compare the
 * stored types and texts, so they do not depend on the code under test to report its own writes.
 * Switching off is tested after switching on, since it must overwrite what that wrote.
 */
#include "device/DefaultBrowser.h"

#include "platform/registry/Registry.h"
#include "platform/shell/detail/HandOff.h"
#include "tests/support/DeviceFolderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class DefaultBrowserTest : public tovix::test::DeviceFolderTest
{
};

// Holds the raw type and bytes, so that a test can tell a wrong type or a lost terminator from a
// wrong text.
struct StoredValue
{
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// The value as stored, or type REG_NONE when the key or the value is missing.
StoredValue Read(HKEY root, const WCHAR* path, const WCHAR* name)
{
    StoredValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // The first query has no buffer and only fetches the size; the second fills a buffer of that
    // size.
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS)
    {
        value.bytes.resize(size);
        RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
    }
    RegCloseKey(key);
    return value;
}

// A REG_SZ value written with its terminator, as text; "<missing>" otherwise.
std::u16string ReadText(HKEY root, const WCHAR* path, const WCHAR* name)
{
    const StoredValue value = Read(root, path, name);
    // Two bytes are the least a terminated UTF-16 text can have, and an odd count cannot be whole
    // characters.
    if (value.type != REG_SZ || value.bytes.size() < 2 || value.bytes.size() % 2 != 0)
        return u"<missing>";
    std::u16string text(value.bytes.size() / 2, u'\0');
    std::copy(value.bytes.begin(), value.bytes.end(), reinterpret_cast<BYTE*>(text.data()));
    // A text of its own for this case lets a failed comparison show that the value was there but
    // lacked its final zero.
    if (text.back() != u'\0')
        return u"<no terminator>";
    text.pop_back();
    return text;
}

// Keys below HKEY_CLASSES_ROOT, one for each address scheme; their default value, read with a null
// name, is the command.
const WCHAR* const kCommandKeys[] = {u"http\\Shell\\Open\\Command", u"https\\Shell\\Open\\Command",
                                     u"wsp\\Shell\\Open\\Command"};
const WCHAR* const kDefBrowser = u"Software\\Microsoft\\Shell\\Rai\\:DEFBROWSER";

TEST_F(DefaultBrowserTest, OnAndOff)
{
    EXPECT_FALSE(IsDefaultBrowser());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kCommandKeys[0], 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
        << "asking must not create the key";

    ASSERT_TRUE(SetDefaultBrowser(true));
    EXPECT_TRUE(IsDefaultBrowser());
    const std::u16string quoted = u"\"\\Program Files\\TOVIX\\TOVIX.exe\"";
    for (const WCHAR* command : kCommandKeys)
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, command, nullptr), quoted + u" %1");
    // Value 0 holds the display name and value 1 the quoted program path, this time without the %1
    // placeholder.
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kDefBrowser, u"0"), u"TOVIX BROWSER");
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kDefBrowser, u"1"), quoted);
    // The quoted path survives a folder with a blank: the command's first argument is the whole program path.
    const auto arguments = tovix::shell::SplitCommandLine(quoted + u" %1");
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], u"\\Program Files\\TOVIX\\TOVIX.exe");

    ASSERT_TRUE(SetDefaultBrowser(false));
    EXPECT_FALSE(IsDefaultBrowser());
    // Switching off does not delete the keys but points them at Internet Explorer.
    for (const WCHAR* command : kCommandKeys)
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, command, nullptr), u"iexplore.exe %1");
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kDefBrowser, u"0"), u"iexplore");
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kDefBrowser, u"1"), u"iexplore.exe");
}

TEST_F(DefaultBrowserTest, AnotherProgramIsNotUs)
{
    ASSERT_TRUE(SetDefaultBrowser(true));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kCommandKeys[0], 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The program path is ours but the arguments differ, so matching the path alone is not enough.
    // Only the http command is changed, which shows that one differing command already makes the
    // answer false.
    const std::u16string other = u"\"\\Program Files\\TOVIX\\TOVIX.exe\" %1 -x";
    // The size counts bytes and includes the terminating zero.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()),
                   static_cast<DWORD>((other.size() + 1) * 2));
    RegCloseKey(key);
    EXPECT_FALSE(IsDefaultBrowser());
}

TEST_F(DefaultBrowserTest, PageFileType)
{
    EXPECT_EQ(RegisterPageFileType(u"\\Program Files\\TOVIX"), 0);
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, u".qzd", nullptr), u"qzdfile");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, u"qzdfile", nullptr), u"qzd file");
    const StoredValue flags = Read(HKEY_CLASSES_ROOT, u"qzdfile", u"EditFlags");
    EXPECT_EQ(flags.type, REG_DWORD);
    // A DWORD is stored with its lowest byte first, so these bytes are 0x00010000.
    EXPECT_EQ(flags.bytes, (std::vector<BYTE>{0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, u"qzdfile\\Shell\\Open\\command", nullptr),
              u"\"\\Program Files\\TOVIX\\TOVIX.exe\" %1");
    // The path has no quotes here, unlike in the command. By Windows convention a negative number
    // after the comma is a resource identifier, not a position.
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, u"qzdfile\\DefaultIcon", nullptr),
              u"\\Program Files\\TOVIX\\TOVIX.exe, -109");

    // A second call with another folder must succeed and replace the old command, as when the
    // program has been moved.
    EXPECT_EQ(RegisterPageFileType(u"\\Storage Card\\App"), 0); // every start registers again
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, u"qzdfile\\Shell\\Open\\command", nullptr),
              u"\"\\Storage Card\\App\\TOVIX.exe\" %1");
}

} // namespace
