/*
 * Decodes a stored deck through the character reader and compares the resulting UTF-8 text byte
 * for byte with a golden file.
 */
#include "base/text/TextConversion.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "tests/markup/reader/MarkupDocuments.h"
#include "tests/markup/reader/ReaderTestUtil.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using tovix::test::BytesSource;
using tovix::test::GoldenPath;
using tovix::test::ReadMarkupDocument;

TEST(Documents, GbDeckDecodesLikeAnIndependentCodec)
{
    auto source = BytesSource(ReadMarkupDocument("deck-gb2312.wml"));
    // This name is not one the reader takes directly, so the deck's first tag decides the charset
    // and is consumed.
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), u"x-unknown"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(ToUtf8String(tovix::test::ReadAllChars(*reader)),
              tovix::test::ReadFileBytes(GoldenPath("deck-gb2312.expected.txt")));
}

} // namespace
