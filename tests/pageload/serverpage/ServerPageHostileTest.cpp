// Truncated, hostile and odd server pages: every one ends with a clean answer, a refused one with nothing
// allocated for what it announced, and what was typeset before the fault stays on the page.

#include "tests/pageload/serverpage/ServerPageFixture.h"

#include "render/page/MRegion.h"

namespace tovix::test
{
namespace
{

class ServerPageHostileTest : public ServerPageFixture
{
};

struct HostileCase
{
    const char* name;
    int result;
    // A text the page shows afterwards (read past the odd part), or null.
    const char* shown;
    // A text the page must not show, or null.
    const char* hidden;
};

const HostileCase kHostile[] = {
    {"image-too-long", 0, nullptr, nullptr},
    // An image block as long as the reader takes is read whole and the page goes on; one byte more is
    // refused even when every byte is there.
    {"image-at-the-cap", 1, "after the largest image", nullptr},
    {"image-over-the-cap", 0, nullptr, "after the image"},
    {"image-cut", 0, nullptr, nullptr},
    {"image-negative", 1, nullptr, nullptr},
    {"image-empty", 1, nullptr, nullptr},
    {"text-cut-in-header", 0, nullptr, nullptr},
    {"text-utf-past-end", 0, nullptr, nullptr},
    {"list-count-huge", 0, nullptr, nullptr},
    // 18 values are read; the next two are read as tags 0x55 (no value), and the tag -1 ends the attributes.
    {"list-of-twenty", 1, "after the list", nullptr},
    {"tag-85-no-value", 1, "after tag 85", nullptr},
    // A record cut where the member ends, in its text, in a text attribute or in a list, fails the page.
    {"text-cut-in-member", 0, "before the cut", "after the cut"},
    {"attribute-cut-in-member", 0, "before the cut", "after the cut"},
    {"list-cut-in-member", 0, "before the cut", "after the cut"},
    {"gzip-slack", 1, "after the slack", nullptr},
    {"gzip-controls-slack", 1, "after the slack", nullptr},
    // Each attribute rule at the edges of its tags: a value read by another rule hides what follows.
    {"tag-0", 1, "after tag 0", nullptr},
    {"tag-19", 1, "after tag 19", nullptr},
    {"tag--2", 1, "after tag -2", nullptr},
    {"tag--128", 1, "after tag -128", nullptr},
    {"tag-20", 1, "after tag 20", nullptr},
    {"tag-21", 1, "after tag 21", nullptr},
    {"tag-22", 1, "after tag 22", nullptr},
    {"tag-39", 1, "after tag 39", nullptr},
    {"tag-40", 1, "after tag 40", nullptr},
    {"tag-43", 1, "after tag 43", nullptr},
    {"tag-44", 1, "after tag 44", nullptr},
    {"tag-59", 1, "after tag 59", nullptr},
    {"tag-60", 1, "after tag 60", nullptr},
    {"tag-69", 1, "after tag 69", nullptr},
    {"tag-70", 1, "after tag 70", nullptr},
    {"tag-79", 1, "after tag 79", nullptr},
    {"tag-80", 1, "after tag 80", nullptr},
    {"tag-84", 1, "after tag 84", nullptr},
    {"tag-127", 1, "after tag 127", nullptr},
    {"gzip-negative-size", 0, nullptr, nullptr},
    {"gzip-too-long", 0, nullptr, nullptr},
    // Not a member: nothing inflates, the block's bytes are skipped, and the next block is read.
    {"gzip-garbage", 1, "read after the garbage", nullptr},
    {"controls-negative-length", 0, nullptr, nullptr},
    {"controls-cut-area", 0, nullptr, nullptr},
    {"controls-no-end", 0, nullptr, nullptr},
    {"unknown-code", 1, "before", "never read"},
    {"skipped-codes", 1, "kept", nullptr},
    {"end-255", 1, nullptr, "after 255"},
    // Without a listener a download block is a code the reader does not know: the page ends there.
    {"download-without-listener", 1, nullptr, "not reached"},
    {"nested-too-deep", 0, nullptr, "deep"},
    // Sizes beyond the page's range, and heights that add up beyond an int, keep to the range.
    {"image-huge", 1, "after the image", nullptr},
    {"form-image-huge", 1, nullptr, nullptr},
    {"images-tall", 1, "below the images", nullptr},
};

// Every region's size is one a record may give, and its edges follow its position.
void ExpectWithinPage(MQZPage& page)
{
    for (int i = 0; i < page.GetRegionCount(); ++i)
    {
        const MRegion& region = *page.GetRegion(i);
        EXPECT_LE(region.GetWidth(), MRegion::kMaxExtent) << "region " << i;
        EXPECT_LE(region.GetHeight(), MRegion::kMaxExtent) << "region " << i;
        EXPECT_GE(region.GetRight(), region.GetX()) << "region " << i;
        EXPECT_GE(region.GetBottom(), region.GetY()) << "region " << i;
    }
}

TEST_F(ServerPageHostileTest, OddPagesEndCleanly)
{
    for (const HostileCase& row : kHostile)
    {
        SCOPED_TRACE(row.name);
        const std::string bytes = ServerPageBytes("hostile-" + std::string(row.name));
        ASSERT_FALSE(bytes.empty());
        Read read = ReadAnswer(bytes);
        EXPECT_EQ(read.result, row.result);
        ExpectWithinPage(*read.page);
        const std::string dump = Dump(*read.page);
        if (row.shown)
        {
            EXPECT_NE(dump.find(row.shown), std::string::npos) << dump;
        }
        if (row.hidden)
        {
            EXPECT_EQ(dump.find(row.hidden), std::string::npos) << dump;
        }
    }
}

TEST_F(ServerPageHostileTest, EveryCutAnswerFailsUnlessNothingWasLost)
{
    for (const char* name : {"text-links", "images", "compressed", "controls", "compressed-controls"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = ServerPageBytes(name);
        ASSERT_FALSE(bytes.empty());
        Read whole = ReadAnswer(bytes);
        EXPECT_EQ(whole.result, 1);
        const std::string wholeDump = Dump(*whole.page);
        // A cut in the trailer of a last member loses nothing the page needs: the page is then whole.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            Read read = ReadAnswer(bytes.substr(0, length));
            if (read.result != 0)
            {
                ASSERT_EQ(Dump(*read.page), wholeDump) << "cut at " << length;
            }
        }
    }
}

TEST_F(ServerPageHostileTest, AnEndCodeAloneMakesNoContentAndOneBlockCall)
{
    const std::string bytes = std::string("\0\0\0\0\x80\xFF\xFF\xFF\xFF", 9);
    Read read = ReadAnswer(bytes);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(listener.blocks, std::vector<int>{-1});
    EXPECT_EQ(read.page->GetRegionCount(), 0);
}

TEST_F(ServerPageHostileTest, ACancelStopsBeforeTheNextBlockWithAnswer1)
{
    listener.cancelAfter = 0;
    Read read = ReadAnswer(ServerPageBytes("text-links"));
    EXPECT_EQ(read.result, 1);
    EXPECT_TRUE(listener.blocks.empty());
    EXPECT_EQ(read.page->GetRegionCount(), 0);
}

TEST_F(ServerPageHostileTest, LocalPagesWithAWrongMagicOrANegativeNumberAreRefused)
{
    const std::string good = ServerPageBytes("local-page");
    ASSERT_GT(good.size(), 6u);
    std::string wrongMagic = good;
    wrongMagic[1] = '\xA7';
    std::string negative = good;
    negative[2] = '\x80';
    for (const std::string* bytes : {&wrongMagic, &negative})
    {
        Read read = ReadLocalPage(*bytes);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.page->GetRegionCount(), 0);
    }
    EXPECT_EQ(ReadLocalPage(good.substr(0, 5)).result, 0);
}

} // namespace
} // namespace tovix::test
