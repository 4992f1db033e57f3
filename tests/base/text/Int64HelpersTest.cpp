/*
 * Checks 64-bit helpers for byte order, widening from 32 bits, the unset value -1 and reversed hex
 * text.
 */
#include "base/text/Int64Helpers.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using tovix::test::Narrow;

TEST(Int64Helpers, SixtyFourBitValues)
{
    const std::uint64_t ordered = ToNetworkOrder64(0x0102030405060708ULL);
    // Reading the value as bytes shows its layout in memory, where the highest byte, 1, must come
    // first.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ordered);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(i + 1, bytes[i]);
    EXPECT_EQ(-1, Int64FromInt(-1));
    EXPECT_EQ(4294967295LL, Int64FromUInt(0xFFFFFFFFu));
    std::int64_t value = 9;
    SetInt64Unset(value);
    EXPECT_EQ(-1, value);

    CString hex;
    // Sixteen digits, lowest first: 0x1F gives F, then 1, then fourteen zeros.
    Int64ToHexReversed(0x1F, hex);
    EXPECT_EQ("F100000000000000", Narrow(hex));
    Int64ToHexReversed(0xFEDCBA9876543210ULL, hex);
    EXPECT_EQ("0123456789ABCDEF", Narrow(hex));
}

} // namespace
