// The element records' rules that a dump does not show: a link's anchor that asks for the link to be focused
// at its close, in the mode named by the word after "qzfocus|" and one more character.

#include "tests/pageload/serverpage/ServerPageFixture.h"

#include <map>

namespace tovix::test
{
namespace
{

class ElementRulesTest : public ServerPageFixture
{
};

TEST_F(ElementRulesTest, AFocusAnchorFocusesTheLinkAtItsCloseInTheModeOfItsWord)
{
    std::map<std::string, int> scroll;
    for (const char* word : {"xcenter", "center", "xtop", "xbottom", "xleft"})
    {
        SCOPED_TRACE(word);
        Read read = ReadAnswer(ServerPageBytes(std::string("focus-") + word));
        ASSERT_EQ(read.result, 1);
        MRegion* focused = read.page->GetRegion(read.page->GetFocusIndex());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(Utf8(focused->GetText()), "far");
        scroll[word] = read.page->GetScrollY();
    }
    // "center" is read from its second letter on, so it names no mode and gives the default, as "left" does.
    EXPECT_EQ(scroll["center"], scroll["xleft"]);
    EXPECT_NE(scroll["xcenter"], scroll["center"]);
    EXPECT_NE(scroll["xtop"], scroll["xbottom"]);
    EXPECT_NE(scroll["xcenter"], scroll["xbottom"]);
}

} // namespace
} // namespace tovix::test
