/*
 * Fixes the exact bytes MBufWriter produces and the limits it does or does not enforce. Numbers go
 * out high byte first, and text goes out either bare or behind a 2-byte length. The two
 * length-prefixed calls treat oversized text differently: one wraps the length, the other refuses.
 */
#include "base/stream/MBufWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string BytesOf(const MBufWriter& writer)
{
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetSize());
}

TEST(MBufWriterTest, GoldenBytesOfEveryWrite)
{
    MBufWriter writer(1024);
    writer.WriteByte(0xAB);
    writer.WriteShort(0x1234);
    writer.WriteShort(-2);
    writer.WriteInt(0x01020304);
    writer.WriteInt(-1);
    // A length of -1 means up to the first NUL, so 4 bytes go out; an explicit 4 below keeps its
    // NUL, and 0 writes nothing.
    writer.WriteBytes("zero\0ignored", -1);
    writer.WriteBytes("ab\0c", 4);
    writer.WriteBytes("never", 0);
    writer.WriteStringA("GB");
    writer.WriteUTF8(u"Пé");
    writer.WriteUTF(u"");
    writer.WriteUTF(u"中a");
    EXPECT_TRUE(writer.WriteLengthString("xyz"));
    writer.WriteUTFPair(u"n", u"v");
    writer.AppendFormat("%d-%s-%04X", 42, "ok", 0xBEEF);
    // Pieces that contain NUL bytes need an explicit count, or std::string would stop at the first
    // one. The literal is split before "a" because \xAD would otherwise take it as another hex
    // digit.
    const std::string expected =
        std::string("\xAB\x12\x34\xFF\xFE\x01\x02\x03\x04\xFF\xFF\xFF\xFF", 13) + "zero" +
        std::string("ab\0c", 4) + "GB" + "\xD0\x9F\xC3\xA9" + std::string("\x00\x00", 2) +
        std::string("\x00\x04\xE4\xB8\xAD"
                    "a",
                    6) +
        std::string("\x00\x03xyz", 5) + std::string("\x00\x01n\x00\x01v", 6) + "42-ok-BEEF";
    EXPECT_EQ(BytesOf(writer), expected);
    EXPECT_EQ(writer.GetBuffer()[writer.GetSize()], 0); // a NUL follows the data
}

TEST(MBufWriterTest, UtfLengthWrapsAt64KiB)
{
    MBufWriter writer(0);
    writer.WriteUTF(CString(std::u16string(70000, u'a')));
    // The text is cut to match its wrapped length: 70000 - 65536 = 4464, which is 0x1170 in the
    // prefix.
    ASSERT_EQ(writer.GetSize(), 2 + 4464);
    EXPECT_EQ(BytesOf(writer).substr(0, 2), "\x11\x70");
}

TEST(MBufWriterTest, LengthStringOver16BitsIsRefused)
{
    MBufWriter writer(0);
    EXPECT_FALSE(writer.WriteLengthString(std::string(65536, 'x')));
    EXPECT_EQ(writer.GetSize(), 0);
    EXPECT_TRUE(writer.WriteLengthString(std::string(65535, 'x')));
    EXPECT_EQ(writer.GetSize(), 65537);
}

TEST(MBufWriterTest, MaximumIsTheCallersBoundOnly)
{
    MBufWriter writer(4);
    EXPECT_EQ(writer.GetSize(), 0);
    EXPECT_NE(writer.GetBuffer(), nullptr);
    EXPECT_TRUE(writer.HasRoom(4));
    writer.WriteInt(7);
    EXPECT_FALSE(writer.HasRoom(1));
    EXPECT_TRUE(writer.HasRoom(0));
    // The writer is full at 4 bytes, yet this write succeeds and grows it to 5. Callers that need
    // the bound must ask HasRoom first.
    writer.WriteByte(1);
    EXPECT_EQ(writer.GetSize(), 5);
    EXPECT_FALSE(writer.SetData(reinterpret_cast<const unsigned char*>("x"), 1));
    EXPECT_EQ(writer.GetSize(), 5);
}

} // namespace
