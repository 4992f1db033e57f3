// Server pages made by the encoder of the test servers, read into pages and compared with golden dumps: text,
// links, images by key, compressed blocks followed by further blocks, nested sequences, control blocks with
// cells, links and forms, and local pages.

#include "tests/pageload/serverpage/ServerPageFixture.h"

#include "net/cache/MCacheInfo.h"
#include "tests/support/Golden.h"

namespace tovix::test
{
namespace
{

class ServerPageGoldenTest : public ServerPageFixture
{
};

TEST_F(ServerPageGoldenTest, AnswersReadIntoTheirDumps)
{
    for (const char* name : {"text-links", "images", "compressed", "controls", "compressed-controls",
                             "text-forms", "new-mode", "new-mode-compressed"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = ServerPageBytes(name);
        ASSERT_FALSE(bytes.empty());
        Read read = ReadAnswer(bytes);
        EXPECT_TRUE(MatchesGoldenText(Report(read), std::string(name) + ".txt"));
    }
}

TEST_F(ServerPageGoldenTest, ADeclaredImageIsKeptInTheCacheAndShownFromItOnTheNextPage)
{
    Read stored = ReadAnswer(ServerPageBytes("cached-image-store"));
    ASSERT_EQ(stored.result, 1);
    MCacheInfo* entry = cache->Find(0x0123456789ABLL, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_GT(entry->GetSize(), 0);
    EXPECT_NE(Utf8(entry->GetDomainList()).find(".0.0.1"), std::string::npos);

    Read reused = ReadAnswer(ServerPageBytes("cached-image-reuse"));
    ASSERT_EQ(reused.result, 1);
    EXPECT_EQ(Dump(*reused.page), Dump(*stored.page));
    EXPECT_NE(Dump(*reused.page).find("loaded"), std::string::npos);
}

TEST_F(ServerPageGoldenTest, LocalPagesDropTheirHeaderAndElementsOfBlock30001)
{
    Read read = ReadLocalPage(ServerPageBytes("local-page"));
    EXPECT_TRUE(MatchesGoldenText(Report(read), "local-page.txt"));
}

} // namespace
} // namespace tovix::test
