/*
 * Takes a favourites list through the forms it can have outside memory: the binary record under
 * "FAVX", the older text under "FAV", an exported UTF-16 file and the text of a single item. Tests
 * commonly build items with Item, send them through one of these forms and compare the result with
 * Dump's text, so a wrong field, order or count shows as a plain string difference. Host finds the
 * exported file on the host's disk, where its raw bytes can be read or planted. The other tests
 * cover duplicate checks, sorting, renaming and a save that is cut short.
 */
#include "userdata/MFavoriteList.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using tovix::test::StoreTest;
using tovix::test::Utf8;

// direct is narrowed to one byte to fit the item's field. position is not a parameter, so it keeps
// the value a new item has.
MFavoriteItem Item(const char16_t* title, const char16_t* folder, const char16_t* url, int direct = 0,
                   int id = 0)
{
    MFavoriteItem item;
    item.title = title;
    item.folder = folder;
    item.url = url;
    item.direct = static_cast<unsigned char>(direct);
    item.id = id;
    return item;
}

// "title|folder|url|direct|id" per item, one a line.
std::string Dump(const MFavoriteList& list)
{
    // position is left out, so a test that cares about it must check it separately. Bars inside a
    // field are not escaped: a URL of "u||" appears as "t|f|u|||0|0".
    std::string dump;
    for (int i = 0; i < list.GetCount(); i++)
    {
        const MFavoriteItem& item = *list.GetAt(i);
        dump += Utf8(item.title) + "|" + Utf8(item.folder) + "|" + Utf8(item.url) + "|" +
                std::to_string(item.direct) + "|" + std::to_string(item.id) + "\n";
    }
    return dump;
}

std::string FileBytes(const std::string& hostPath)
{
    // Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& hostPath, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before a following import opens the file. Existing content is replaced, which lets a test
    // use one path for several inputs.
    std::ofstream(hostPath, std::ios::binary) << bytes;
}

// UTF-16LE bytes of an ASCII text.
std::string Utf16Le(const std::string& text)
{
    std::string bytes;
    // The low byte comes first and the high byte is zero, so "T" becomes 54 00. This holds for
    // ASCII only.
    for (char c : text)
        bytes += std::string{c, '\0'};
    return bytes;
}

class MFavoriteListTest : public StoreTest
{
protected:
    // The device folder is asked for on each call and not kept, because the import test opens a
    // second device and then uses the same relative path again.
    std::string Host(const std::string& underRoot) const
    {
        return tovix::profile::DeviceFolder() + "/root/" + underRoot;
    }
};

TEST_F(MFavoriteListTest, TheRecordIsACountThenUrlFolderTitleDirectAndId)
{
    MFavoriteList list;
    list.AppendCopy(Item(u"T", u"F", u"u", 1, 7));
    list.AppendCopy(Item(u"D", u"", u""));
    ASSERT_TRUE(SaveFavorites(list));
    // A four-byte little-endian length precedes each value, even the count. Text lengths are in
    // bytes, so the one-character "u" is 02000000 7500, and an empty text is a zero length with
    // nothing after it.
    EXPECT_EQ(StoredHex(u"FAVX"),
              Hex("04000000 02000000"
                  "02000000 7500  02000000 4600  02000000 5400  01000000 01  04000000 07000000"
                  "00000000  00000000  02000000 4400  01000000 00  04000000 00000000"));
    // Set after the save, so it touches this list only. The record has no place for position, and
    // the loaded item has 0.
    list.GetAt(0)->position = 9;
    MFavoriteList loaded;
    EXPECT_EQ(LoadFavorites(loaded), 1);
    EXPECT_EQ(Dump(loaded), "T|F|u|1|7\nD|||0|0\n");
    EXPECT_EQ(loaded.GetAt(0)->position, 0);
}

TEST_F(MFavoriteListTest, ADamagedRecordKeepsTheItemsBeforeTheDamage)
{
    // An item counts only when all five of its values are there. In the first row "B" has url,
    // folder, title and direct but no id, so it is dropped whole while "A" stays. "0400" is too
    // short even for the first length.
    const struct
    {
        const char* stored;
        const char* dump;
    } rows[] = {
        // Two counted, the second lacks its id.
        {"04000000 02000000  00000000 00000000 02000000 4100 01000000 00 04000000 01000000"
         "00000000 00000000 02000000 4200 01000000 00",
         "A|||0|1\n"},
        {"04000000 05000000  00000000 00000000 02000000 4100 01000000 00 04000000 01000000", "A|||0|1\n"},
        {"04000000 00000000  00000000", ""},
        {"0400", ""},
        {"", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.stored);
        std::vector<unsigned char> bytes = Bytes(row.stored);
        zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
        MFavoriteList list;
        // This item must be gone after each row: Read replaces the list's content even when the
        // input is empty.
        list.AppendCopy(Item(u"old", u"", u"o"));
        // The answer is 1 for damaged and empty input too, so it cannot be used to detect damage.
        EXPECT_EQ(list.Read(reader), 1);
        EXPECT_EQ(Dump(list), row.dump);
    }
}

TEST_F(MFavoriteListTest, TheLegacyTextIsConvertedOnce)
{
    // Bars part the fields and "`" ends an item. The last two items are equal on purpose:
    // conversion keeps duplicates, unlike AddCopy.
    ASSERT_TRUE(MDataBase::GetInstance()->WriteString(u"FAV", u"t1|f1|u1|true`t2||u2|`t2||u2|`"));
    MFavoriteList list;
    EXPECT_EQ(LoadFavorites(list), 1);
    const char* expected = "t1|f1|u1|1|0\nt2||u2|0|0\nt2||u2|0|0\n";
    EXPECT_EQ(Dump(list), expected);
    // The old key is emptied once its content has been converted, so the second load below must
    // find the items under the new key.
    EXPECT_EQ(StoredHex(u"FAV"), "");
    MFavoriteList again;
    EXPECT_EQ(LoadFavorites(again), 1); // from "FAVX" now
    EXPECT_EQ(Dump(again), expected);

    const struct
    {
        const char16_t* legacy;
        const char* dump;
    } rows[] = {
        {u"a|b|c|True`x",
         "a|b|c|0|0\nx|||0|0\n"}, // only "true" is direct; the rest after the last "`" counts
        {u"a|b`", "a|b||0|0\n"},
        {u"", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.legacy));
        // One list serves all the rows, so this also shows that parsing replaces earlier items.
        // Fields missing from the text become empty, as in "a|b`".
        list.ParseLegacyText(row.legacy);
        EXPECT_EQ(Dump(list), row.dump);
    }
}

TEST_F(MFavoriteListTest, WithNeitherKeyTheLoadAnswersZero)
{
    MFavoriteList list;
    list.AppendCopy(Item(u"x", u"", u"y"));
    EXPECT_EQ(LoadFavorites(list), 0);
    // The item added above is gone: a load that finds nothing still empties the list.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MFavoriteListTest, TheExportFileIsUtf16LinesWithoutByteOrderMark)
{
    MFavoriteList list;
    list.AppendCopy(Item(u"T", u"F", u"u", 1, 3));
    list.AppendCopy(Item(u"D", u"", u""));
    // Each line ends in two bars after the URL, and neither the direct flag nor the id is written,
    // though "T" has 1 and 3.
    ASSERT_TRUE(list.ExportText(u"\\My Documents\\qzfav"));
    EXPECT_EQ(FileBytes(Host("My Documents/qzfav")), Utf16Le("T|F|u||\nD||||\n"));
    // A missing folder makes the export fail; it is not created.
    EXPECT_FALSE(list.ExportText(u"\\No Such Folder\\qzfav"));

    CString upload;
    // Same fields as the file, but with "`" in place of the line feed.
    list.FormatAll(upload);
    EXPECT_EQ(Utf8(upload), "T|F|u||`D||||`");
}

TEST_F(MFavoriteListTest, ExportedFavouritesImportIntoAFreshDevice)
{
    MFavoriteList list;
    list.AppendCopy(Item(u"Новости", u"", u"http://a/", 1, 5));
    list.AppendCopy(Item(u"Папка", u"", u""));
    list.AppendCopy(Item(u"in", u"Папка", u"http://b/?x=1|2"));
    ASSERT_TRUE(list.ExportText(u"\\My Documents\\qzfav"));
    // Read before the other device is opened, since Host gives a path on the new device after
    // that.
    const std::string exported = FileBytes(Host("My Documents/qzfav"));

    tovix::test::TempDir fresh;
    ASSERT_TRUE(tovix::profile::OpenDevice(fresh.Path()));
    WriteBytes(Host("My Documents/qzfav"), exported);
    MFavoriteList imported;
    EXPECT_EQ(imported.ImportText(u"\\My Documents\\qzfav"), 1);
    // Direct flag and id are not in the file; a URL's own "|" ends it.
    EXPECT_EQ(Dump(imported), "Новости||http://a/|0|0\nПапка|||0|0\nin|Папка|http://b/?x=1|0|0\n");
    // The answer is 1 again although no item is added, so it does not tell how many were new.
    EXPECT_EQ(imported.ImportText(u"\\My Documents\\qzfav"), 1);
    EXPECT_EQ(imported.GetCount(), 3); // nothing twice
}

TEST_F(MFavoriteListTest, ImportFilesAreTakenAsTheyStand)
{
    // An answer of 1 does not promise an item: "|f|u" has bars but no title, and nothing is added.
    // The expected text with the mark is split into two literals because the hex escape would
    // otherwise take in the "a" that follows it.
    const struct
    {
        std::string bytes;
        int answer;
        const char* dump;
    } rows[] = {
        {Utf16Le("a||u\r\n\r\nb|f|v||\r\n"), 1, "a||u|0|0\nb|f|v|0|0\n"}, // CR LF lines
        {std::string("\xff\xfe", 2) + Utf16Le("a||u||\n"), 1,
         "\xef\xbb\xbf"
         "a||u|0|0\n"},             // a mark stays in the title
        {Utf16Le("|f|u\n"), 1, ""}, // no title
        {Utf16Le("no bars\n"), 0, ""},
        {"", 0, ""},
        {Utf16Le("a||u") + "\x7c", 1, "a||u|0|0\n"}, // an odd last byte is no character
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.dump);
        WriteBytes(Host("My Documents/in"), row.bytes);
        MFavoriteList list;
        EXPECT_EQ(list.ImportText(u"\\My Documents\\in"), row.answer);
        EXPECT_EQ(Dump(list), row.dump);
    }
    MFavoriteList list;
    // A missing file gives the same answer as an empty one.
    EXPECT_EQ(list.ImportText(u"\\My Documents\\missing"), 0);
}

TEST_F(MFavoriteListTest, ItemsCompareOnUrlTitleAndFolder)
{
    MFavoriteList list;
    EXPECT_EQ(list.AddCopy(Item(u"t", u"f", u"u", 0)), 1);
    EXPECT_EQ(list.AddCopy(Item(u"t", u"f", u"u", 1, 9)), 0); // direct and id do not count
    // Titles are compared with case, so "T" is a new item beside "t".
    EXPECT_EQ(list.AddCopy(Item(u"T", u"f", u"u")), 1);
    auto item = std::make_unique<MFavoriteItem>(Item(u"t", u"f", u"u"));
    // The pointer is passed by reference: it is emptied only when the list takes the item, and a
    // refused item remains with the caller.
    EXPECT_EQ(list.AddUnique(item), 0);
    ASSERT_NE(item, nullptr); // the caller keeps it
    item->url = u"other";
    EXPECT_EQ(list.AddUnique(item), 1);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(list.GetCount(), 3);

    MFavoriteList folders;
    EXPECT_EQ(folders.FindInFolder(Item(u"x", u"", u"")), -1);
    folders.AppendCopy(Item(u"x", u"", u"http://x/")); // a link
    folders.AppendCopy(Item(u"x", u"", u""));          // a folder of the same title
    EXPECT_EQ(folders.FindInFolder(Item(u"x", u"", u"")), 1);
    EXPECT_EQ(folders.FindInFolder(Item(u"x", u"", u"http://other/")), 0);
    EXPECT_EQ(folders.FindInFolder(Item(u"x", u"f", u"http://x/")), -1);
}

TEST_F(MFavoriteListTest, ASingleItemTextKeepsEverythingAfterTheSecondBarAsUrl)
{
    const struct
    {
        const char16_t* text;
        const char* dump;
    } rows[] = {
        {u"t|f|u||", "t|f|u|||0|0\n"}, {u"t||u", "t||u|0|0\n"}, {u"t|f", "old|||0|0\n"}, // one bar: unchanged
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text));
        MFavoriteList list;
        MFavoriteItem item = Item(u"old", u"", u"");
        // Unlike the file import, which ends the URL at the next bar, this keeps "u||" whole. With
        // fewer than two bars the item is not touched.
        item.Parse(row.text);
        list.AppendCopy(item);
        EXPECT_EQ(Dump(list), row.dump);
    }
}

TEST_F(MFavoriteListTest, SortsRenamesAndRanks)
{
    MFavoriteList list;
    list.AppendCopy(Item(u"b", u"", u"http://b/", 0, 2));
    list.AppendCopy(Item(u"F", u"", u"", 0, 0));
    list.AppendCopy(Item(u"a", u"F", u"http://a/", 0, 7));
    list.AppendCopy(Item(u"G", u"", u"", 0, 1));
    EXPECT_EQ(list.MaxId(), 7);

    // Folders come before links, and names run downwards within each group. The reverse sort gives
    // the exact opposite order.
    list.SortByName();
    EXPECT_EQ(Dump(list), "G|||0|1\nF|||0|0\nb||http://b/|0|2\na|F|http://a/|0|7\n");
    list.SortByNameReverse();
    EXPECT_EQ(Dump(list), "a|F|http://a/|0|7\nb||http://b/|0|2\nF|||0|0\nG|||0|1\n");
    // The highest id comes first, folders included: 7, 2, 1, 0.
    list.SortByLastOpened();
    EXPECT_EQ(Dump(list), "a|F|http://a/|0|7\nb||http://b/|0|2\nG|||0|1\nF|||0|0\n");

    // Index 3 is the folder "F", passed while it still has its old title. The call changes the
    // items inside it, here "a", and the folder's own title is set separately afterwards.
    list.RenameFolder(u"H", *list.GetAt(3));
    list.GetAt(3)->title = u"H";
    EXPECT_EQ(Utf8(list.GetAt(0)->folder), "H");
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 3);
    list.DeleteAll();
    EXPECT_EQ(list.MaxId(), 0);
}

TEST_F(MFavoriteListTest, AWriterKilledMidSaveLeavesTheOldOrTheNewFavourites)
{
    MFavoriteList list;
    list.AppendCopy(Item(u"old", u"", u"o"));
    ASSERT_TRUE(SaveFavorites(list));
    const std::string old = StoredHex(u"FAVX");
    // Used for two calls, yet "new" is expected only once at the end, so the append made in the
    // first call must not remain in this list.
    auto change = [&]
    {
        list.AppendCopy(Item(u"new", u"", u"n"));
        SaveFavorites(list);
    };
    EXPECT_EQ(AfterKill(u"FAVX", change, false), old);
    AfterKill(u"FAVX", change, true);
    MFavoriteList loaded;
    LoadFavorites(loaded);
    EXPECT_EQ(Dump(loaded), "old||o|0|0\nnew||n|0|0\n");
}

} // namespace
