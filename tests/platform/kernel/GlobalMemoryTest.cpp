/*
 * Allocates global blocks and checks their size, zero filling, fixed address and lock count, then
 * the results for an empty block and for null.
 */
#include "platform/kernel/GlobalMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

TEST(GlobalMemory, ABlockKeepsItsSizeAndCountsItsLocks)
{
    const HGLOBAL block = GlobalAlloc(GHND, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 64u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    EXPECT_TRUE(std::all_of(bytes, bytes + 64, [](unsigned char byte) { return byte == 0; }));
    EXPECT_EQ(GlobalLock(block), bytes) << "a block never moves";
    // Two locks are held. The first unlock leaves one and returns true; the second reaches zero
    // and returns false, although it succeeded.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)) << "no lock left to count down";
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, AnEmptyBlockAndNullHandles)
{
    const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    // Even a block of size 0 yields a pointer when locked.
    EXPECT_NE(GlobalLock(empty), nullptr);
    GlobalUnlock(empty);
    GlobalFree(empty);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
}

} // namespace
