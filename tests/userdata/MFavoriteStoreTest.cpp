#include "userdata/MFavoriteStore.h"

#include "userdata/MFavoriteList.h"
#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"

namespace
{

using tovix::test::StoreTest;
using tovix::test::Utf8;

using MFavoriteStoreTest = StoreTest;

// The shell reads what is stored at the time it asks, not what was stored when the store was made.
TEST_F(MFavoriteStoreTest, AnswersTheFavouritesStoredWhenAsked)
{
    MFavoriteStore store;
    ASSERT_EQ(ServiceSlot<IFavoriteStore>::Get(), &store);
    EXPECT_EQ(Utf8(store.FormatStoredFavorites()), "");

    MFavoriteList list;
    MFavoriteItem link;
    link.title = u"News";
    link.url = u"http://news.example/";
    link.folder = u"Daily";
    list.AppendCopy(link);
    ASSERT_TRUE(SaveFavorites(list));
    EXPECT_EQ(Utf8(store.FormatStoredFavorites()), "News|Daily|http://news.example/||`");
}

TEST_F(MFavoriteStoreTest, LeavesALaterRegistrationInPlace)
{
    auto first = std::make_unique<MFavoriteStore>();
    MFavoriteStore second;
    first.reset();
    EXPECT_EQ(ServiceSlot<IFavoriteStore>::Get(), &second);
}

} // namespace
