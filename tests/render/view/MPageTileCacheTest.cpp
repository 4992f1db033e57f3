// The page tile cache: tiles of the view's width and a tenth of its height, 2 columns by 20 rows, looked up
// modulo their count, and stale unless they show the same revision, page, column, row, engine and zoom.

#include "render/view/MPageTileCache.h"

#include "tests/render/view/EngineFixture.h"

#include <vector>

namespace tovix::test
{
namespace
{

class TileCache : public PageFixture
{
protected:
    void TearDown() override
    {
        cache.DestroyTiles();
        PageFixture::TearDown();
    }

    MPageTileCache cache;
};

TEST_F(TileCache, MadeForTheViewAndLookedUpModuloTheirCount)
{
    EXPECT_EQ(cache.TileAt(0, 0), nullptr); // no tiles yet
    EXPECT_EQ(cache.TileByIndex(0), nullptr);
    cache.EnsureForRect(RECT{0, 20, 240, 320});
    ASSERT_EQ(cache.GetTileCount(), 40);
    EXPECT_EQ(cache.GetTileWidth(), 240);
    EXPECT_EQ(cache.GetTileHeight(), 30);
    for (int i = 0; i < 40; ++i)
    {
        const MPageTile& tile = *cache.TileByIndex(i);
        EXPECT_EQ(tile.index, i);
        EXPECT_EQ(tile.revision, -1);
        EXPECT_EQ(tile.surface, nullptr); // made when first painted
    }

    struct Row
    {
        int column;
        int row;
        int index;
    };
    const Row rows[] = {
        {0, 0, 0},  {0, 19, 19}, {1, 0, 20}, {1, 19, 39}, {0, 40, 0},
        {0, 41, 1}, {1, 20, 0},  {2, 0, 0},  {0, -1, 15}, // taken unsigned: 2^32 - 1 modulo 40
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.column) + ", " + std::to_string(row.row));
        EXPECT_EQ(cache.TileAt(row.column, row.row)->index, row.index);
    }
    EXPECT_EQ(cache.TileByIndex(40)->index, 0);
    EXPECT_EQ(cache.TileByIndex(81)->index, 1);

    // The same rectangle keeps the tiles; another one makes them again.
    cache.TileByIndex(3)->revision = 5;
    cache.EnsureForRect(RECT{0, 20, 240, 320});
    EXPECT_EQ(cache.TileByIndex(3)->revision, 5);
    cache.EnsureForRect(RECT{0, 0, 480, 640});
    EXPECT_EQ(cache.GetTileWidth(), 480);
    EXPECT_EQ(cache.GetTileHeight(), 64);
    EXPECT_EQ(cache.TileByIndex(3)->revision, -1);

    // A view of no height makes entries without surfaces.
    cache.EnsureForRect(RECT{0, 0, 240, 5});
    EXPECT_EQ(cache.GetTileHeight(), 0);
    EXPECT_EQ(cache.TileByIndex(0)->surface, nullptr);
}

// A paint makes the surfaces of the tiles it shows, each rendered once, and no others.
TEST_F(TileCache, APaintMakesTheSurfacesOfTheTilesItShowsOnly)
{
    PagePtr page = NewPage();
    cache.EnsureForRect(RECT{0, 0, 240, 300});
    MDrawContext screen(RECT{0, 0, 240, 300});
    std::vector<int> rendered;
    MTilePass pass;
    pass.surface = &screen;
    pass.area = RECT{0, 0, 240, 90};
    pass.clip = RECT{0, 0, 240, 300};
    pass.page = page.get();
    pass.render = [&](MDrawContext& tile, const RECT& rect)
    {
        EXPECT_EQ(tile.GetBounds().right, 240);
        EXPECT_EQ(tile.GetBounds().bottom, 30);
        rendered.push_back(rect.top / 30);
    };
    ASSERT_TRUE(cache.Paint(pass));
    ASSERT_TRUE(cache.Paint(pass));
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < cache.GetTileCount(); ++i)
        EXPECT_EQ(cache.TileByIndex(i)->surface != nullptr, i < 3) << "tile " << i;
}

TEST_F(TileCache, ATileIsStaleUnlessAllItShowsIsTheSame)
{
    PagePtr page = NewPage();
    PagePtr other = NewPage();
    ASSERT_EQ(page->GetRevision(), other->GetRevision());
    const EnginePtr engine(new MViewEngine2());
    const EnginePtr otherEngine(new MViewEngine2());
    MPageTile tile;
    tile.revision = 7;
    tile.page = page->GetSerial();
    tile.engine = engine.get();
    tile.column = 1;
    tile.row = 3;
    tile.zoom = 75;

    struct Row
    {
        const char* what;
        int revision;
        MQZPage* page;
        int column;
        int row;
        const IViewEngine* engine;
        int zoom;
        bool stale;
    };
    const Row rows[] = {
        {"the same", 7, page.get(), 1, 3, engine.get(), 75, false},
        {"another revision", 8, page.get(), 1, 3, engine.get(), 75, true},
        {"another page", 7, other.get(), 1, 3, engine.get(), 75, true},
        {"another column", 7, page.get(), 0, 3, engine.get(), 75, true},
        {"another row", 7, page.get(), 1, 43, engine.get(), 75, true},
        {"another engine", 7, page.get(), 1, 3, otherEngine.get(), 75, true},
        {"another zoom", 7, page.get(), 1, 3, engine.get(), 100, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(MPageTileCache::IsTileStale(tile, row.revision, row.page, row.column, row.row, row.engine,
                                              row.zoom),
                  row.stale);
    }

    // Made stale one by one under a page rectangle, by row alone or by column and row.
    cache.EnsureForRect(RECT{0, 0, 240, 300});
    for (int i = 0; i < cache.GetTileCount(); ++i)
        cache.TileByIndex(i)->revision = 1;
    cache.InvalidateRect(RECT{250, 40, 260, 70}, false); // rows 1 and 2
    cache.InvalidateRect(RECT{250, 95, 260, 100}, true); // column 1, row 3: tile 23
    for (int i = 0; i < cache.GetTileCount(); ++i)
        EXPECT_EQ(cache.TileByIndex(i)->revision, i == 1 || i == 2 || i == 23 ? -1 : 1) << "tile " << i;
    cache.InvalidateAll();
    for (int i = 0; i < cache.GetTileCount(); ++i)
        EXPECT_EQ(cache.TileByIndex(i)->revision, -1);
}

} // namespace
} // namespace tovix::test
