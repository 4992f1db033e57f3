/*
 * Compares MNameDigest with golden values, both in one call and fed in pieces, then checks the
 * text key derived from it. A digest in pieces starts with a fresh state, takes any number of
 * Update calls and ends with Final, which writes 16 bytes. Hex makes those bytes comparable with
 * the expected strings.
 */
#include "base/text/MNameDigest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Writes two digits per byte, the high half first, so 0x0A becomes "0a".
std::string Hex(const unsigned char* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; i++)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Gives the bytes 0, 1, 2 and so on. The tests stay below 256 bytes, so no value repeats.
std::vector<unsigned char> Counting(size_t length)
{
    std::vector<unsigned char> bytes(length);
    for (size_t i = 0; i < length; i++)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// Golden values from an independent MD5 written with the digest's initial chaining words; lengths around the
// padding boundaries (55, 56, 64) and past one block.
TEST(MNameDigest, GoldenValues)
{
    struct Row
    {
        size_t length;
        const char* digest;
    };
    // Padding needs one byte and an eight-byte length. 55 bytes therefore just fill a 64-byte
    // block, while 56 spill into a second one.
    const Row rows[] = {
        {0, "d99c5e1756bce0059128ca05fd83776e"},   {55, "cdcca0fc4884c049a15719c50947be0c"},
        {56, "dc29bc9046226e4b5d85bf7e7d3fdcd9"},  {64, "a855a44bd896cffcb5cb081a8e8e37d8"},
        {200, "c495fc379bcca44152fe2f7c2b8bd824"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.length);
        const std::vector<unsigned char> input = Counting(row.length);
        unsigned char digest[16];
        MNameDigest::Digest(digest, input.data(), input.size());
        EXPECT_EQ(row.digest, Hex(digest, 16));

        // The same bytes in uneven pieces.
        MNameDigest state;
        // Piece sizes run 1, 3, 7, 15, 31, 63, and the last is clipped to what is left. For 200
        // bytes the sixth piece covers offsets 57 to 119 and crosses a block boundary, so buffered
        // and direct input mix. For length 0 the loop does not run and Final works on an untouched
        // state.
        for (size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 2 + 1)
            MNameDigest::Update(state, input.data() + at, std::min(piece, input.size() - at));
        unsigned char pieces[16];
        MNameDigest::Final(pieces, state);
        EXPECT_EQ(row.digest, Hex(pieces, 16));
    }
    unsigned char digest[16];
    MNameDigest::Digest(digest, reinterpret_cast<const unsigned char*>("abc"), 3);
    EXPECT_EQ("aa6d3258eaab055ab19a40bdb9e5ebed", Hex(digest, 16));
}

TEST(MNameDigest, KeyOfATextIsItsDigestAsCharacters)
{
    struct Row
    {
        const char16_t* text;
        const char* digest; // of the text's UTF-16LE bytes
    };
    const Row rows[] = {{u"login", "63de8141a1f9cae39dde6b7cf8f1989c"},
                        {u"пароль", "1def2d6c6eb36771e59ca20b04419696"}};
    for (const Row& row : rows)
    {
        CString key;
        NameDigestKey(row.text, key);
        // Each character carries one digest byte, which makes the key 16 characters and not 32 hex
        // digits.
        ASSERT_EQ(16, key.GetLength());
        std::vector<unsigned char> bytes;
        for (WCHAR ch : key.Str())
        {
            // Checked before the cast, which would silently drop a high byte.
            ASSERT_LT(ch, 256);
            bytes.push_back(static_cast<unsigned char>(ch));
        }
        EXPECT_EQ(row.digest, Hex(bytes.data(), bytes.size()));
    }
}

} // namespace
