/*
 * Writes small XML texts into a device folder, loads them with MXmlTextFile and reads single
 * elements back through its getters. The file has to exist before Load, so Put comes first in each
 * case that expects success. Malformed text still loads; it is the getters that decide whether an
 * element counts, answering an empty text or a size of -1 when it does not.
 */
#include "base/stream/MXmlTextFile.h"

#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>

using tovix::test::WriteFileBytes;

namespace
{

class MXmlTextFileTest : public tovix::test::DeviceFolderTest
{
protected:
    // Replaces the one file that the tests open through the device path \My Documents\d.dd, here
    // addressed as a file below the device root.
    bool Put(const std::string& text)
    {
        return WriteFileBytes(m_device.File("root/My Documents/d.dd"), text);
    }
};

TEST_F(MXmlTextFileTest, ReadsTheFieldsOfADownloadDescriptor)
{
    ASSERT_TRUE(Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<media xmlns=\"http://www.openmobilealliance.org/xmlns/dd\">\r\n"
                    "  <type>audio/mpeg</type>\r\n"
                    "  <size>1024</size>\r\n"
                    "  <objectURI>http://host/song.mp3</objectURI>\r\n"
                    "  <installNotifyURI>http://host/notify?id=7</installNotifyURI>\r\n"
                    "  <name>Песня 歌</name>\r\n"
                    "  <vendor>Label</vendor>\r\n"
                    "</media>\r\n"));
    MXmlTextFile file;
    EXPECT_EQ(file.GetName(), CString()); // nothing loaded yet
    // A size of -1 means no size is known, which keeps it apart from a real size of 0.
    EXPECT_EQ(file.GetSize(), -1);
    // The file was written as d.dd, so this also shows that the device path is matched without
    // regard to case.
    ASSERT_TRUE(file.Load(u"\\My Documents\\D.DD"));
    EXPECT_EQ(file.GetObjectUri(), CString(u"http://host/song.mp3"));
    EXPECT_EQ(file.GetInstallNotifyUri(), CString(u"http://host/notify?id=7"));
    EXPECT_EQ(file.GetName(), CString(u"Песня 歌"));
    EXPECT_EQ(file.GetVendor(), CString(u"Label"));
    EXPECT_EQ(file.GetSize(), 1024);
    EXPECT_EQ(file.GetElementText(u"<description>"), CString());
}

TEST_F(MXmlTextFileTest, ElementTextNeedsBothTagsInOrder)
{
    struct Row
    {
        const char* text;
        const char16_t* name;
        int size;
    };
    // A closing tag counts only after its opening tag, so "late" is not a name. The size skips
    // leading blanks and line ends and then reads digits up to the first other character: "12ab"
    // gives 12, and "-5" gives 0 because it starts with no digit. An empty size element gives -1,
    // like a missing one.
    const Row rows[] = {
        {"</name><name>late</name><size>5</size>", u"", 5},
        {"<name>open only<size></size>", u"", -1},
        {"<name></name><size>12ab</size>", u"", 12},
        {"<size>\r\n  77\r\n</size>", u"", 77},
        {"<size>99999999999999999999</size>", u"", INT_MAX}, // bounded, never wrapped
        {"<size>-5</size>", u"", 0},
        {"<name>a<b>c</name>", u"a<b>c", -1},
        {"", u"", -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(Put(row.text));
        MXmlTextFile file;
        ASSERT_TRUE(file.Load(u"\\My Documents\\d.dd"));
        EXPECT_EQ(file.GetName(), CString(row.name));
        EXPECT_EQ(file.GetSize(), row.size);
    }
    MXmlTextFile missing;
    EXPECT_FALSE(missing.Load(u"\\My Documents\\none.dd"));
    // A failed Load must leave no open handle behind in the object.
    EXPECT_EQ(missing.m_hFile, CFile::hFileNull);
}

} // namespace
