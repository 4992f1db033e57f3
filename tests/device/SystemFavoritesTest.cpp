/*
 * Checks the exchange of favorites with the system: reading shortcut files and registry entries
 * into records, and writing a record back as a shortcut file. The helpers put files below the
 * device's Favorites folder and keys below the Internet Explorer branch, then the tests run the
 * import and compare a text dump of the whole list. That makes the order of the records part of
 * what is tested. A record with only a name stands for a folder.
 */
#include "device/SystemFavorites.h"

#include "base/text/TextConversion.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/Registry.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

class SystemFavoritesTest : public tovix::test::DeviceFolderTest
{
protected:
    std::string FavoritesPath(const std::string& relative) const
    {
        return m_device.Path() + "/root/Windows/Favorites/" + relative;
    }

    // Creates the folders on the way, so a test can name a shortcut in a subfolder that does not
    // exist yet.
    void PutShortcut(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = FavoritesPath(relative);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(tovix::test::WriteFileBytes(path.string(), bytes));
    }

    static void PutRegistryFavorite(const char16_t* name, const char16_t* url)
    {
        HKEY key = nullptr;
        const std::u16string path =
            std::u16string(u"Software\\Microsoft\\Internet Explorer\\Main\\FavoritesEntries\\") + name;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // A null address leaves a key without a URL value, which the import must pass over.
        if (url)
        {
            const std::u16string text = url;
            RegSetValueExW(key, u"URL", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
        }
        RegCloseKey(key);
    }
};

// Gives one line for each record in the order address, folder, name, so a single comparison covers
// the count, the order and the fields.
std::string Dump(const std::vector<FavoriteRecord>& records)
{
    std::string text;
    for (const FavoriteRecord& record : records)
        text += ToUtf8String(record.url.View()) + " | " + ToUtf8String(record.folder.View()) + " | " +
                ToUtf8String(record.name.View()) + "\n";
    return text;
}

TEST_F(SystemFavoritesTest, ImportsShortcutsAndRegistryFavorites)
{
    // The ext: address is not imported, and the folder Bad, left without favorites, gets no entry
    // either.
    PutShortcut("Bad/evil.url", "[InternetShortcut]\r\nURL=ext:cmd:msgbox:x\r\n");
    PutShortcut("Later/a.url", "[InternetShortcut]\r\nURL=http://a.later/\r\n");
    PutShortcut("Later/b.txt", "not a shortcut");
    PutShortcut("Later/c.url", "[InternetShortcut]\r\nURL=http://c.later/\r\n"); // after b.txt: skipped
    PutShortcut("Mixed/LF.url", "[InternetShortcut]\nURL=https://lf/\nIconFile=x.ico\n");
    // A shortcut directly in the Favorites folder gets the folder name Favorites.
    PutShortcut("Portal.url", "[InternetShortcut]\r\nURL=http://portal/\r\n");
    PutShortcut("readme.txt", "x");
    // The address is in the second section, so the reader has to look past the first one.
    PutShortcut("Sport/Desktop.url", "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"
                                     "[InternetShortcut]\r\nURL=http://desktop/\r\n");
    PutShortcut("Sport/News.url", "[InternetShortcut]\r\nURL=http://news/\r\n");
    PutShortcut("Sport/Deep/inner.url", "[InternetShortcut]\r\nURL=http://deep/\r\n"); // two levels down
    // The blanks around the address are trimmed, but its upper case is kept.
    PutShortcut("Zeta/z.url", "[InternetShortcut]\r\nURL= HTTP://Z/ \r\n");
    // The wsp scheme becomes http in either case, as Sub1 and Sub5 show. A file address is left
    // out, and an address with a line break is cut there.
    PutRegistryFavorite(u"Sub1", u"wsp://host/x");
    PutRegistryFavorite(u"Sub2", u"file://\\Windows\\secret.txt");
    PutRegistryFavorite(u"Sub3", nullptr);
    PutRegistryFavorite(u"Sub4", u"http://a/\r\nsecond line");
    PutRegistryFavorite(u"Sub5", u"WSP://host/y");

    std::vector<FavoriteRecord> records = {{u"", u"", u"Sport"}}; // a folder entry the store already has
    ImportSystemFavorites(records);
    // The favorites come first, files before registry entries, and the new folders follow in the
    // order of their first favorite. Sport was in the list already and is not repeated; registry
    // favorites have no folder and add none.
    EXPECT_EQ(Dump(records), " |  | Sport\n"
                             "http://a.later/ | Later | a\n"
                             "https://lf/ | Mixed | LF\n"
                             "http://portal/ | Favorites | Portal\n"
                             "http://desktop/ | Sport | Desktop\n"
                             "http://news/ | Sport | News\n"
                             "HTTP://Z/ | Zeta | z\n"
                             "http://host/x |  | Sub1\n"
                             "http://a/ |  | Sub4\n"
                             "http://host/y |  | Sub5\n"
                             " |  | Later\n"
                             " |  | Mixed\n"
                             " |  | Favorites\n"
                             " |  | Zeta\n");
}

TEST_F(SystemFavoritesTest, ParsesOneShortcut)
{
    PutShortcut("Sport/News.url", "[InternetShortcut]\r\nURL=http://host/news?a=b=c\r\nModified=1\r\n");
    FileItem item;
    item.name = u"News.url";
    item.directory = u"\\Windows\\Favorites\\Sport";
    // Deliberately less than the 60 bytes of the file: stopping after 40 would cut the address
    // right after news, yet the whole address is expected.
    item.size = 40;
    FavoriteRecord record;
    ASSERT_TRUE(ParseUrlFile(item, record));
    // Only the first equals sign separates the key from the address, so those in the query stay.
    EXPECT_EQ(record.url, u"http://host/news?a=b=c");
    // The folder is the last part of the item's directory, and the name loses its .url ending.
    EXPECT_EQ(record.folder, u"Sport");
    EXPECT_EQ(record.name, u"News");

    item.name = u"News.lnk";
    EXPECT_FALSE(ParseUrlFile(item, record));
    item.name = u"Missing.url";
    EXPECT_FALSE(ParseUrlFile(item, record));
}

TEST_F(SystemFavoritesTest, NoFavoritesFolder)
{
    ASSERT_TRUE(tovix::profile::SetString("folders", "favorites", "\\Nowhere"));
    std::vector<FavoriteRecord> records;
    ImportSystemFavorites(records);
    // Not even a folder entry may be added when there is nothing to read.
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(AddFavoriteShortcut({u"http://portal/", u"", u"Portal"}));
}

TEST_F(SystemFavoritesTest, WritesAShortcutThatImportsBack)
{
    // A shortcut of the same name exists already and must be replaced entirely.
    PutShortcut("Портал.url", "old");
    ASSERT_TRUE(AddFavoriteShortcut({u"http://portal/новости?a=1", u"", u"Портал"}));
    // The Cyrillic letters are written as plain UTF-8 bytes, not percent-encoded.
    EXPECT_EQ(tovix::test::ReadFileBytes(FavoritesPath("Портал.url")),
              "[InternetShortcut]\r\nURL=http://portal/"
              "\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8?a=1\r\n");

    std::vector<FavoriteRecord> records;
    ImportSystemFavorites(records);
    // The record was written with an empty folder but comes back with Favorites, the folder in
    // which the file lies.
    EXPECT_EQ(Dump(records), "http://portal/новости?a=1 | Favorites | Портал\n"
                             " |  | Favorites\n");
}

TEST_F(SystemFavoritesTest, ShortcutNameAndAddressCannotEscape)
{
    // The name contains a path and the address a line break followed by a second URL line. Only
    // config, the last part of the name, becomes the file name, and the address ends at the break,
    // so the file has a single URL line.
    ASSERT_TRUE(AddFavoriteShortcut(
        {u"http://x/\r\nURL=ext:cmd:quit", u"", u"..\\..\\Program Files\\TOVIX\\config"}));
    EXPECT_FALSE(std::filesystem::exists(m_device.Path() + "/root/Program Files/TOVIX/config.url"));
    EXPECT_EQ(tovix::test::ReadFileBytes(FavoritesPath("config.url")),
              "[InternetShortcut]\r\nURL=http://x/\r\n");
}

} // namespace
