// Server pages made by the encoder of the test servers, read into pages and compared with golden dumps: text,
// links, images by key, compressed blocks followed by further blocks, nested sequences, control blocks with
// cells, links and forms, and local pages.

#include "tests/pageload/ServerPageFixture.h"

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
    for (const char* name : {"text-links", "images", "compressed", "controls", "compressed-controls"})
    {
        SCOPED_TRACE(name);
        listener.journal.clear();
        const std::string bytes = ServerPageBytes(name);
        ASSERT_FALSE(bytes.empty());
        Read read = ReadAnswer(bytes);
        EXPECT_TRUE(MatchesGoldenText(Report(read), std::string(name) + ".txt"));
    }
}

TEST_F(ServerPageGoldenTest, LocalPagesDropTheirHeaderAndElementsOfBlock30001)
{
    Read read = ReadLocalPage(ServerPageBytes("local-page"));
    EXPECT_TRUE(MatchesGoldenText(Report(read), "local-page.txt"));
}

} // namespace
} // namespace tovix::test
