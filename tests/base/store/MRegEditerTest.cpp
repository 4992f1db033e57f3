/*
 * Checks a registry editor by writing through it and reading back, partly through the editor
 * itself and partly through the plain Win32 registry calls, so that the stored form is tested as
 * well as the round trip. An editor has to be opened on a root key before its other calls work.
 * Subkeys come back as further editors which the tests own, and enumeration goes by index until a
 * call answers false.
 */
#include "base/store/MRegEditer.h"

#include "tests/support/DeviceFolderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class MRegEditerTest : public tovix::test::DeviceFolderTest
{
};

TEST_F(MRegEditerTest, StringsKeepTheirTerminatorAndType)
{
    MRegEditer editer;
    ASSERT_TRUE(editer.Open(u"Software\\TOVIX6", HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(editer.SetString(u"HOMEPATH", u"\\Program Files\\TOVIX"));

    // Stored as REG_SZ including the terminator.
    HKEY key = nullptr;
    // The key and the value are looked up here in another letter case than they were written in,
    // so the test also holds names to be case-insensitive.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\tovix6", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"HomePath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The path has 20 characters; with the terminator that is 21 units of two bytes, so 42 bytes.
    EXPECT_EQ(size, (20u + 1) * 2);
    RegCloseKey(key);

    CString text;
    EXPECT_TRUE(editer.GetString(u"homepath", text));
    EXPECT_EQ(text, u"\\Program Files\\TOVIX");
    std::unique_ptr<WCHAR[]> copy(editer.GetStringCopy(u"HOMEPATH"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CString(copy.get()), u"\\Program Files\\TOVIX");
    EXPECT_EQ(editer.GetStringCopy(u"Absent"), nullptr);

    // Strings and binary values do not stand in for each other.
    const BYTE bytes[3] = {1, 2, 3};
    ASSERT_EQ(editer.SetBinary(u"Blob", bytes, 3), ERROR_SUCCESS);
    EXPECT_FALSE(editer.GetString(u"Blob", text));
    EXPECT_EQ(editer.GetBinarySize(u"HOMEPATH"), -1);
    EXPECT_EQ(editer.GetBinarySize(u"Blob"), 3);
    BYTE small[2];
    // Three bytes do not fit into two: the answer is -1, not a shortened copy.
    EXPECT_EQ(editer.GetBinary(u"Blob", small, 2), -1);
    BYTE whole[8];
    EXPECT_EQ(editer.GetBinary(u"Blob", whole, 8), 3);
    EXPECT_EQ(editer.DeleteValue(u"Blob"), ERROR_SUCCESS);
    EXPECT_EQ(editer.DeleteValue(u"Blob"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(editer.GetBinarySize(u"Blob"), -1);
}

TEST_F(MRegEditerTest, SubKeysAndEnumeration)
{
    MRegEditer editer;
    ASSERT_TRUE(editer.Open(nullptr, HKEY_CURRENT_USER)); // the null path is "Software\TOVIX"
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\TOVIX", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // News does not exist yet, so OpenSubKey has to create it.
    std::unique_ptr<MRegEditer> news(editer.OpenSubKey(u"News"));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(news->SetString(u"URL", u"http://127.0.0.1/news"));
    std::unique_ptr<MRegEditer> sport(editer.OpenSubKey(u"Sport"));
    ASSERT_NE(sport, nullptr);

    std::vector<std::u16string> names;
    CString name;
    for (int index = 0; editer.EnumKeyName(index, name); index++)
        names.push_back(name.Str());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"News", u"Sport"}));
    EXPECT_TRUE(news->EnumValueName(0, name));
    EXPECT_EQ(name, u"URL");
    EXPECT_FALSE(news->EnumValueName(1, name));
    EXPECT_FALSE(news->EnumValueName(-1, name));

    // A name longer than 512 characters is not enumerated.
    std::u16string longName(513, u'n');
    ASSERT_TRUE(sport->SetString(longName.c_str(), u"x"));
    // The value is stored, yet enumeration answers false at its index, just as it does at the end
    // of the list.
    EXPECT_FALSE(sport->EnumValueName(0, name));

    MRegEditer closed;
    EXPECT_FALSE(closed.SetString(u"x", u"y"));
    EXPECT_EQ(closed.OpenSubKey(u"x"), nullptr);
    EXPECT_FALSE(closed.EnumKeyName(0, name));
}

} // namespace
