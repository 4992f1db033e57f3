/*
 * Fixes the exact bytes of the fields MBytesWriter appends, and the input it refuses. A table
 * pairs a write call with the expected record as hex text, so a change of layout shows up as a
 * readable difference. Lengths count bytes, not characters, and both lengths and numbers go out
 * low byte first.
 */
#include "base/stream/MBytesWriter.h"

#include "base/stream/MBytesReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zentlib::MBytesReader;
using zentlib::MBytesWriter;

// Turns a buffer into pairs of hex digits with one space between bytes, so {4, 0} becomes "04 00".
// An empty buffer gives an empty string, and the loop then never touches its null pointer.
std::string Hex(const Ibuf& buffer)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < buffer.GetSize(); i++)
    {
        if (i > 0)
            text += ' ';
        text += digits[buffer.GetBuffer()[i] >> 4];
        text += digits[buffer.GetBuffer()[i] & 15];
    }
    return text;
}

TEST(MBytesWriter, FieldsHaveTheirGoldenBytes)
{
    struct Row
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        bool (*write)(MBytesWriter& writer);
        const char* bytes;
    };
    const Row rows[] = {
        {"int 1024", [](MBytesWriter& w) { return w.WriteInt(1024); }, "04 00 00 00 00 04 00 00"},
        {"int -2", [](MBytesWriter& w) { return w.WriteInt(-2); }, "04 00 00 00 fe ff ff ff"},
        {"int64", [](MBytesWriter& w) { return w.WriteInt64(0x0102030405060708LL); },
         "08 00 00 00 08 07 06 05 04 03 02 01"},
        {"byte", [](MBytesWriter& w) { return w.WriteByte(0xAB); }, "01 00 00 00 ab"},
        {"empty string", [](MBytesWriter& w) { return w.WriteString(u""); }, "00 00 00 00"},
        {"string", [](MBytesWriter& w) { return w.WriteString(u"aЖ"); }, "04 00 00 00 61 00 16 04"},
        {"8-bit string",
         [](MBytesWriter& w)
         {
             return w.WriteStringA("\xE4\xB8\xAD"
                                   "a");
         },
         "04 00 00 00 e4 b8 ad 61"},
        {"string list",
         [](MBytesWriter& w) {
             // A list is just its strings one after another, with no count in front; the empty
             // string adds a bare zero length.
             return MBytesWriter::WriteStringList({u"x", u""}, w);
         },
         "02 00 00 00 78 00 00 00 00 00"},
        {"buffer",
         [](MBytesWriter& w)
         {
             const unsigned char bytes[] = {1, 2, 3};
             MBytesReader buffer(bytes, 3);
             return w.WriteBuffer(buffer);
         },
         "03 00 00 00 01 02 03"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        MBytesWriter writer;
        EXPECT_TRUE(row.write(writer));
        EXPECT_EQ(row.bytes, Hex(writer));
    }
}

TEST(MBytesWriter, RefusesNegativeLengthsAndStartsEmpty)
{
    MBytesWriter writer;
    EXPECT_EQ(nullptr, writer.GetBuffer());
    EXPECT_EQ(0, writer.GetSize());
    const unsigned char byte = 7;
    EXPECT_FALSE(writer.AppendField(&byte, -1));
    EXPECT_FALSE(writer.AppendField(nullptr, 4));
    // Only one byte stands behind this pointer, so the length has to be refused before anything is
    // copied.
    EXPECT_FALSE(writer.AppendField(&byte, MBytesReader::kMaxFieldLength + 1)); // could never be read back
    EXPECT_EQ(0, writer.GetSize());
    EXPECT_FALSE(writer.SetData(&byte, 1)); // a writer takes no copies
    // A null pointer is accepted when the length is 0, and still writes a 4-byte length field.
    EXPECT_TRUE(writer.AppendField(nullptr, 0));
    EXPECT_EQ("00 00 00 00", Hex(writer));
}

} // namespace
