#include "base/text/Fnv1Hash.h"

#include <gtest/gtest.h>

namespace
{

TEST(Fnv1Hash, PublishedValues)
{
    const unsigned char a = 0x61;
    EXPECT_EQ(5u, Fnv1Hash(nullptr, 0, 5));
    EXPECT_EQ(1627429043u, Fnv1Hash(&a, 1, 0));
    const unsigned char foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(0xbf9cf968u,
              Fnv1Hash(foobar, 6, 2166136261u)); // the published FNV-1a value with the offset basis
}

} // namespace
