// Which opened faces the font set keeps: a fallback's face stays open from one font to the next (every font
// falls back to it and opening it again repeats its set-up), any other face closes with the last font that
// uses it.
#include "platform/gdi/detail/FontCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tovix::test
{
namespace
{

bool IsFallback(const gdi::FontCatalog& catalog, const gdi::FontFamily& family)
{
    const auto& fallbacks = catalog.Fallbacks();
    return std::find(fallbacks.begin(), fallbacks.end(), &family) != fallbacks.end();
}

TEST(FontCatalogFaces, AFallbackFaceStaysOpenAndAnyOtherClosesWithItsLastUser)
{
    const auto catalog = gdi::FontCatalog::Current();
    const gdi::FaceFile* kept = nullptr;
    const gdi::FaceFile* closed = nullptr;
    for (const gdi::FontFamily& family : catalog->Families())
        (IsFallback(*catalog, family) ? kept : closed) = family.styles[0];
    ASSERT_TRUE(kept && closed) << "the pinned fonts hold a fallback and another family";

    const std::weak_ptr<gdi::FontFace> keptFace = catalog->Open(*kept);
    const std::weak_ptr<gdi::FontFace> closedFace = catalog->Open(*closed);
    EXPECT_FALSE(keptFace.expired());
    EXPECT_EQ(catalog->Open(*kept), keptFace.lock());
    EXPECT_TRUE(closedFace.expired());
}

} // namespace
} // namespace tovix::test
