/*
 * Checks MKeyValueFile in its two formats: plain text lines split at a separator, and tagged lines
 * that carry a length and a check byte. The tests write raw bytes to a device folder, load them
 * through the class, then look values up or save and compare the file. Loading happens in the
 * constructor, so later changes on disk do not reach an object already made. The tagged tests also
 * show that reading stops at the first damaged line.
 */
#include "base/stream/MKeyValueFile.h"

#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using tovix::test::ReadFileBytes;
using tovix::test::WriteFileBytes;

namespace
{

class MKeyValueFileTest : public tovix::test::DeviceFolderTest
{
protected:
    // Gives the host path of a file that the class under test opens as \My Documents\name on the
    // device.
    std::string Document(const std::string& name) const { return m_device.File("root/My Documents/" + name); }
};

// A tagged line: key SEP, 3-byte little-endian length, value, check byte, "u", "\n".
std::string TaggedLine(const std::string& key, const std::string& value)
{
    // The length is split into bytes from the low end: 20479 is 0x4FFF and is stored as FF 4F 00.
    // The separator is fixed here, so files built this way must be opened with "=".
    std::string line = key + "=";
    line += static_cast<char>(value.size() & 0xFF);
    line += static_cast<char>((value.size() >> 8) & 0xFF);
    line += static_cast<char>((value.size() >> 16) & 0xFF);
    line += value;
    line += static_cast<char>(TaggedCheckByte(value));
    return line + "u\n";
}

TEST_F(MKeyValueFileTest, ReadsAJavaApplicationDescriptor)
{
    ASSERT_TRUE(WriteFileBytes(Document("game.jad"), "MIDlet-1: Snake, /icon.png, snake.Main\r\n"
                                                     "MIDlet-Description: Snake [v2]: classic\r\n"
                                                     "MIDlet-Jar-Size: 48213\r\n"
                                                     "MIDlet-Jar-URL: http://host/a.jar\r\n"
                                                     "MIDlet-Name: Snake\r\n"
                                                     "no separator here\r\n"
                                                     "MIDlet-Version: 1.0.2"));
    MKeyValueFile file("\\My Documents\\game.jad", ":", false);
    // The value begins right after the first separator, so its leading space is kept and the later
    // colons belong to it.
    EXPECT_EQ(file.GetValueCopy(nullptr, "MIDlet-Jar-URL", ""), " http://host/a.jar");
    EXPECT_EQ(file.GetValueCopy(nullptr, "midlet-jar-url", ""), " http://host/a.jar");
    EXPECT_EQ(file.GetValueCopy(nullptr, "MIDlet-Description", ""), " Snake [v2]: classic");
    EXPECT_EQ(file.GetValueCopy(nullptr, "MIDlet-Version", ""), " 1.0.2");
    EXPECT_EQ(file.GetValueCopy(nullptr, "MIDlet-Vendor", "none"), "none");
    // Keys match by prefix: the first key that begins with the text asked for.
    EXPECT_EQ(file.GetValueCopy(nullptr, "MIDlet-Jar", ""), " 48213");
    ASSERT_EQ(file.Lines().size(), 7u);
    // A line without a separator still takes its place in the list, but has no key.
    EXPECT_FALSE(file.Lines()[5].key);

    // The copy into a caller's buffer is bounded.
    char small[8];
    ASSERT_TRUE(file.FindLine(nullptr, "MIDlet-Jar-URL", small, sizeof(small)));
    // Seven characters and the closing NUL fill the 8 bytes; the call still reports the line as
    // found.
    EXPECT_EQ(std::string(small), " http:/");
    EXPECT_FALSE(file.FindLine(nullptr, "Missing", small, sizeof(small)));

    MKeyValueFile missing("\\My Documents\\none.jad", ":", false);
    EXPECT_TRUE(missing.Lines().empty());
    EXPECT_EQ(missing.GetValueCopy(nullptr, "MIDlet-Jar-URL", "dflt"), "dflt");
}

TEST_F(MKeyValueFileTest, SectionsNarrowTheSearchToLaterLines)
{
    ASSERT_TRUE(WriteFileBytes(Document("s.ini"), "name=top\n[One] comment\nname=first\n[Two]\nother=2\n"));
    MKeyValueFile file("\\My Documents\\s.ini", "=", false);
    EXPECT_EQ(file.GetValueCopy(nullptr, "name", ""), "top");
    // The section name matches without regard to case, and the text after the closing bracket is
    // ignored.
    EXPECT_EQ(file.GetValueCopy("one", "name", ""), "first");
    // A section's search runs to the end of the file, not to the next section.
    EXPECT_EQ(file.GetValueCopy("One", "other", ""), "2");
    // The only "name" lines come before [Two], so the search from there finds none and the default
    // is returned.
    EXPECT_EQ(file.GetValueCopy("Two", "name", "x"), "x");
    EXPECT_EQ(file.GetValueCopy("Three", "other", "x"), "x");

    // Saving writes the lines back; the rest of a section line is not kept, and unforced saves write every
    // second time.
    ASSERT_TRUE(WriteFileBytes(Document("s.ini"), "changed"));
    // Save reports true although nothing was written. The text "changed" serves as a marker: if it
    // is still on disk, the call skipped the write.
    EXPECT_TRUE(file.Save(false));
    EXPECT_EQ(ReadFileBytes(Document("s.ini")), "changed");
    EXPECT_TRUE(file.Save(false));
    EXPECT_EQ(ReadFileBytes(Document("s.ini")), "name=top\n[One]\nname=first\n[Two]\nother=2\n");
    ASSERT_TRUE(WriteFileBytes(Document("s.ini"), "changed"));
    EXPECT_TRUE(file.Save(true));
    EXPECT_EQ(ReadFileBytes(Document("s.ini")), "name=top\n[One]\nname=first\n[Two]\nother=2\n");
    // A forced save leaves the count of the unforced ones as it was.
    ASSERT_TRUE(WriteFileBytes(Document("s.ini"), "changed"));
    EXPECT_TRUE(file.Save(false));
    EXPECT_EQ(ReadFileBytes(Document("s.ini")), "changed");
    EXPECT_TRUE(file.Save(true));
    ASSERT_TRUE(WriteFileBytes(Document("s.ini"), "changed"));
    // This is the fourth unforced save, so it writes. Had the forced save just before it been
    // counted or restarted the count, the result would differ.
    EXPECT_TRUE(file.Save(false));
    EXPECT_EQ(ReadFileBytes(Document("s.ini")), "name=top\n[One]\nname=first\n[Two]\nother=2\n");
}

TEST_F(MKeyValueFileTest, TaggedLinesRoundTripAndStopAtTheFirstBadLine)
{
    // "\x0b\x01" XORs to 10, which is stored as 11; a value may hold line feeds.
    const std::string xorTen("\x0b\x01", 2);
    // The value of "c" holds a line feed, so the line can only be read back by its length, not by
    // searching for the line end.
    const std::string body = TaggedLine("a", "one") + TaggedLine("b", xorTen) + TaggedLine("c", "x\ny");
    ASSERT_TRUE(WriteFileBytes(Document("t.dat"), body));
    {
        MKeyValueFile file("\\My Documents\\t.dat", "=", true);
        EXPECT_EQ(TaggedCheckByte(xorTen), 11);
        EXPECT_EQ(file.GetValueCopy(nullptr, "a", ""), "one");
        EXPECT_EQ(file.GetValueCopy(nullptr, "b", ""), xorTen);
        EXPECT_EQ(file.GetValueCopy(nullptr, "c", ""), "x\ny");
        ASSERT_TRUE(file.Save(true));
        EXPECT_EQ(ReadFileBytes(Document("t.dat")), body);
    }

    struct Row
    {
        const char* name;
        std::string bytes;
        size_t lines;   // records kept
        // False covers two cases: the line was kept without its value, or no record of it was kept
        // at all.
        bool zHasValue; // the line of key "z" was taken whole
    };
    std::string badCheck = TaggedLine("z", "abc");
    // The last three bytes are the check byte, "u" and the line feed, so this flips one bit of the
    // check byte while the value stays intact.
    badCheck[badCheck.size() - 3] ^= 1;
    std::string noU = TaggedLine("z", "abc");
    noU[noU.size() - 2] = 'v';
    // A damaged line still counts as a record, which gives 2 with the line before it. A value of
    // 20480 bytes is one too many and leaves no record, so that row expects 1. The cut value keeps
    // 8 bytes: "z=", three length bytes and 3 of the 6 characters.
    const Row rows[] = {
        {"bad check", TaggedLine("a", "1") + badCheck + TaggedLine("c", "3"), 2, false},
        {"no u", TaggedLine("a", "1") + noU + TaggedLine("c", "3"), 2, false},
        {"cut in the value", TaggedLine("a", "1") + TaggedLine("z", "abcdef").substr(0, 8), 2, false},
        {"cut in the length", TaggedLine("a", "1") + "z=\x05", 2, false},
        {"huge length", TaggedLine("a", "1") + "z=\xff\xff\xff" + "abc", 2, false},
        {"too long a value",
         TaggedLine("a", "1") + TaggedLine("z", std::string(20480, 'v')) + TaggedLine("c", "3"), 1, false},
        {"longest value", TaggedLine("z", std::string(20479, 'v')), 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WriteFileBytes(Document("t.dat"), row.bytes));
        MKeyValueFile file("\\My Documents\\t.dat", "=", true);
        EXPECT_EQ(file.Lines().size(), row.lines);
        // Where the file has a good "c" line after the damaged one, this shows that reading did
        // not pick up again there.
        EXPECT_EQ(file.GetValueCopy(nullptr, "c", "none"), "none");
        const MKeyValueFile::Line* line = file.FindLine(nullptr, "z");
        // This has to be a fatal check: the size test below follows both pointers, and equality
        // with zHasValue is what proves them set.
        ASSERT_EQ(line && line->value, row.zHasValue);
        if (row.zHasValue)
        {
            EXPECT_EQ(line->value->size(), 20479u);
        }
    }
}

} // namespace
