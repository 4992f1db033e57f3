/*
 * Fills name and value lists by hand, from a byte stream and from text files, then checks their
 * entries, lookups and changes. Reading from a stream or a file appends to what the list already
 * holds, so the expected counts include earlier entries. Names may repeat, and order matters both
 * for lookups, which take the first match, and for equality. The value helpers reach entries
 * through the virtual Find, which lets a derived list change how names are matched.
 */
#include "base/stream/NameValue.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zentlib::MBytesReader;
using zentlib::MBytesWriter;

// Fields 1024 "x" "1" 1024 "y" "" 1025.
const std::vector<unsigned char> kGoldenList = {
    0x04, 0,    0, 0, 0x00, 0x04, 0, 0, 0x02, 0, 0,    0, 'x', 0, 0x02, 0, 0, 0, '1',  0,    0x04, 0, 0, 0,
    0x00, 0x04, 0, 0, 0x02, 0,    0, 0, 'y',  0, 0x00, 0, 0,   0, 0x04, 0, 0, 0, 0x01, 0x04, 0,    0,
};

// In the golden bytes each field is a four-byte length, low byte first, followed by its data. The
// marker 1024 is thus 4,0,0,0 and 0,4,0,0, "x" is length 2 with one UTF-16 unit, and the empty
// value is a length of 0 with no data. A marker of 1024 opens each entry and 1025 closes the list.
TEST(NameValueList, SerialisesToGoldenBytesAndAppendsWhenRead)
{
    NameValueList list;
    list.Add(u"x", u"1");
    list.Add(u"y", u"");
    MBytesWriter writer;
    EXPECT_TRUE(list.Serialize(writer));
    EXPECT_EQ(kGoldenList,
              std::vector<unsigned char>(writer.GetBuffer(), writer.GetBuffer() + writer.GetSize()));

    NameValueList loaded;
    // An entry put in beforehand shows that Deserialize appends: "old" stays at index 0 and the
    // two loaded entries follow at 1 and 2.
    loaded.Add(u"old", u"0");
    MBytesReader reader(kGoldenList.data(), static_cast<int>(kGoldenList.size()));
    EXPECT_TRUE(loaded.Deserialize(reader));
    ASSERT_EQ(3, loaded.GetCount());
    EXPECT_EQ(CString(u"old"), loaded.NameAt(0));
    EXPECT_EQ(CString(u"y"), loaded.NameAt(2));

    NameValueList empty;
    MBytesWriter emptyWriter;
    empty.Serialize(emptyWriter);
    EXPECT_EQ(8, emptyWriter.GetSize()); // the end marker alone
}

TEST(NameValueList, SerialiseReportsAFieldTheWriterRefuses)
{
    NameValueList list;
    // Each character takes two bytes, so half the limit plus one character is just over the limit
    // in bytes.
    list.Add(u"big", CString(std::u16string(MBytesReader::kMaxFieldLength / 2 + 1, u'a')));
    MBytesWriter writer;
    EXPECT_FALSE(list.Serialize(writer));
}

TEST(NameValueList, DeserialiseStopsAtShortOrUnexpectedFields)
{
    struct Row
    {
        const char* what;
        size_t keep;           // bytes of the golden list kept
        int replaceMarkerWith; // 0: leave the end marker as it is
        bool answer;
        int entries;
    };
    // An entry is added only when both its name and its value were read. Marker, name and value of
    // "x" take 20 bytes and those of "y" 18, so 36 bytes end inside the length of the second value
    // and leave one entry. Entries read before a failure stay in the list although the answer is
    // false.
    const Row rows[] = {
        {"whole", kGoldenList.size(), 0, true, 2},
        {"no end marker", kGoldenList.size() - 8, 0, false, 2},
        {"cut inside the second value", 36, 0, false, 1},
        {"cut inside a marker", 2, 0, false, 0},
        {"other end marker", kGoldenList.size(), 7, false, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<unsigned char> bytes(kGoldenList.begin(),
                                         kGoldenList.begin() + static_cast<long>(row.keep));
        if (row.replaceMarkerWith)
        {
            // The last four bytes are the value of the end marker, low byte first. Setting the
            // lower two turns 1025 into 7 while the field keeps its valid length.
            bytes[bytes.size() - 4] = static_cast<unsigned char>(row.replaceMarkerWith);
            bytes[bytes.size() - 3] = 0;
        }
        MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
        NameValueList list;
        EXPECT_EQ(row.answer, list.Deserialize(reader));
        EXPECT_EQ(row.entries, list.GetCount());
    }
}

TEST(NameValueList, LookupsAndChanges)
{
    NameValueList list;
    list.Add(u"k", u"first");
    list.Add(u"K", u"upper");
    list.Add(u"k", u"second");
    list.Add(u"n", u"-42px");

    // Two entries are named "k", and the earlier one wins. "K" is a different name, since the
    // comparison respects case.
    ASSERT_NE(nullptr, list.Find(u"k"));
    EXPECT_EQ(CString(u"first"), *list.Find(u"k"));
    EXPECT_EQ(nullptr, list.Find(u"missing"));
    // The name is built from the format and its arguments first, here giving "K", and then looked
    // up as usual.
    EXPECT_EQ(CString(u"upper"), *list.FindFormatted(u"%c", u'K'));

    CString value = u"unchanged";
    EXPECT_FALSE(list.GetValue(u"missing", value));
    EXPECT_EQ(CString(u"unchanged"), value);
    EXPECT_TRUE(list.GetValueOrEmpty(u"missing").IsEmpty());
    int number = 5;
    EXPECT_TRUE(list.GetIntValue(u"n", number));
    EXPECT_EQ(-42, number);
    // True only says that the name was found. The value "first" has no leading number, so the
    // result is 0 and the earlier -42 is overwritten.
    EXPECT_TRUE(list.GetIntValue(u"k", number));
    EXPECT_EQ(0, number);
    EXPECT_EQ(4, list.GetCount()); // lookups never add
    NameValueList blank;
    blank.Add(u"n", u" 12");
    EXPECT_TRUE(blank.GetIntValue(u"n", number));
    EXPECT_EQ(0, number); // a sign may come first, a blank may not

    // Only the first "k" changes; the one at index 2 keeps its value. A name not yet in the list
    // is appended, which is why "new" lands at index 4.
    list.SetValue(u"k", u"changed");
    EXPECT_EQ(CString(u"changed"), list.ValueAt(0));
    EXPECT_EQ(CString(u"second"), list.ValueAt(2));
    list.SetIntValue(u"new", -3);
    EXPECT_EQ(CString(u"-3"), list.ValueAt(4));

    NameValueList other;
    other.Add(u"n", u"1");
    other.Add(u"z", u"2");
    // Merges by name: "n" is replaced in place and "z" is added, taking the count from 5 to 6.
    list.SetValues(other);
    EXPECT_EQ(CString(u"1"), *list.Find(u"n"));
    EXPECT_EQ(6, list.GetCount());

    NameValueList copy = list;
    EXPECT_TRUE(copy.Equals(list));
    // The copy has entries of its own, so this change does not reach the source list.
    copy.SetValue(u"z", u"3");
    EXPECT_FALSE(copy.Equals(list));
    NameValueList reordered;
    reordered.Add(u"b", u"1");
    reordered.Add(u"a", u"1");
    NameValueList ordered;
    ordered.Add(u"a", u"1");
    ordered.Add(u"b", u"1");
    // The same pairs in a different order are not equal.
    EXPECT_FALSE(ordered.Equals(reordered));
}

// A derived list answers lookups its own way; the list's own helpers go through it.
class UpperCaseList : public NameValueList
{
public:
    const CString* Find(const CString& name) const override
    {
        CString upper = name;
        upper.MakeUpper();
        // The qualified call reaches the base lookup directly; an unqualified one would dispatch
        // back to this override and never end.
        return NameValueList::Find(upper);
    }
};

TEST(NameValueList, HelpersUseTheDerivedLookup)
{
    UpperCaseList list;
    // The stored name is upper case and the queries below are lower case, so the base lookup alone
    // would miss it.
    list.Add(u"KEY", u"7");
    CString value;
    EXPECT_TRUE(list.GetValue(u"key", value));
    EXPECT_EQ(CString(u"7"), list.GetValueOrEmpty(u"key"));
    int number = 0;
    EXPECT_TRUE(list.GetIntValue(u"key", number));
    EXPECT_EQ(7, number);
}

class NameValueListFile : public tovix::test::DeviceFolderTest
{
protected:
    // Takes a name relative to the device root, so "config.ini" is opened by the tests as
    // \config.ini.
    bool Write(const std::string& name, const std::string& bytes)
    {
        return tovix::test::WriteFileBytes(m_device.File("root/" + name), bytes);
    }
};

TEST_F(NameValueListFile, LoadsNameValueLines)
{
    // GBK text: the phone's default code page.
    ASSERT_TRUE(Write("config.ini",
                      "k = v\r\nbare\nempty=\n  \xC3\xFB\xB3\xC6 =\t\xD6\xD0\xCE\xC4 \r\na==b\nlast=1"));
    NameValueList list;
    list.Add(u"before", u"0");
    ASSERT_TRUE(list.LoadTextFile(u"\\config.ini", u"="));
    // The earlier entry plus four lines of the file: "bare" has no delimiter and "empty=" has no
    // value, and neither is added. Blanks and tabs around names and values are dropped, "a==b"
    // splits at the first "=", and the last line counts without a line end.
    ASSERT_EQ(5, list.GetCount());
    const char16_t* expected[][2] = {
        {u"before", u"0"}, {u"k", u"v"}, {u"名称", u"中文"}, {u"a", u"=b"}, {u"last", u"1"}};
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(CString(expected[i][0]), list.NameAt(i)) << i;
        EXPECT_EQ(CString(expected[i][1]), list.ValueAt(i)) << i;
    }

    NameValueList colon;
    ASSERT_TRUE(Write("colon.txt", "MIDlet-Name: Game\nMIDlet-Jar-URL: http://h/g.jar\n"));
    ASSERT_TRUE(colon.LoadTextFile(u"\\colon.txt", u":"));
    // Splitting at the first colon only keeps the colon inside the address as part of the value.
    EXPECT_EQ(CString(u"http://h/g.jar"), colon.GetValueOrEmpty(u"MIDlet-Jar-URL"));
}

TEST_F(NameValueListFile, MissingAndEmptyFiles)
{
    NameValueList list;
    // A missing file answers false, while an existing empty file is a successful load of nothing.
    EXPECT_FALSE(list.LoadTextFile(u"\\missing.ini", u"="));
    ASSERT_TRUE(Write("empty.ini", ""));
    EXPECT_TRUE(list.LoadTextFile(u"\\empty.ini", u"="));
    EXPECT_EQ(0, list.GetCount());
}

} // namespace
