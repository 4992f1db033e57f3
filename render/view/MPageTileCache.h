#pragma once

#include "render/gfx/MDrawContext.h"

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IViewEngine;
class MQZPage;

// One picture of the page tile cache: a column and row of a page at a zoom, as one engine painted it at one
// revision of the page.
struct MPageTile
{
    // The page revision shown; -1: stale.
    int revision = -1;
    // The serial of the page shown (MQZPage::GetSerial); 0: none.
    std::uint64_t page = 0;
    // Compared, never called.
    const IViewEngine* engine = nullptr;
    int column = 0;
    int row = 0;
    // The tile's zoom in percent (100: unzoomed).
    int zoom = 100;
    // Of the tile's size, made when the tile is first painted; null until then or when it could not be made.
    std::unique_ptr<MDrawContext> surface;
    // The tile's place in the cache's list.
    int index = 0;
};

// What a tiled paint shows and how.
struct MTilePass
{
    MDrawContext* surface = nullptr;
    // The part shown, in tile pixels (the pixels of the picture at the tiles' zoom).
    RECT area = {};
    // Where tile pixel (0, 0) lands on the surface.
    POINT origin = {};
    // The surface pixels the tiles may cover.
    RECT clip = {};
    // Tiles looked up by column and row (TileAt), else by row alone (TileByIndex).
    bool byColumn = false;
    MQZPage* page = nullptr;
    const IViewEngine* engine = nullptr;
    int zoom = 100;
    // Paints a stale tile afresh: its surface and its rectangle in tile pixels.
    std::function<void(MDrawContext& tile, const RECT& tileRect)> render;
};

// The process-wide cache of pre-rendered tiles through which the tiled engines paint pages: columns x rows
// off-screen surfaces of the view's width and a tenth of its height (2 x 20 of them), each remembering the
// page, revision, engine, column, row and zoom it shows, so that scrolling copies surfaces and re-renders
// only the stale ones. Tiles are looked up modulo their count, so row 40 reuses the tile of row 0. UI thread
// only; the cache is shared by every window and engine, which is safe because each tile says what it shows.
class MPageTileCache
{
public:
    static constexpr int kColumns = 2;
    static constexpr int kRows = 20;
    static constexpr int kWidthPercent = 100;
    static constexpr int kHeightPercent = 10;

    // The one cache of the process: made empty on first use and left to the process's end, as the drawing
    // layer's objects its surfaces hold are.
    static MPageTileCache& GetInstance();

    MPageTileCache() = default;
    ~MPageTileCache();
    MPageTileCache(const MPageTileCache&) = delete;
    MPageTileCache& operator=(const MPageTileCache&) = delete;

    // When the rectangle differs from the one the tiles were made for: keeps it and rebuilds the tiles for
    // its size (2 columns, 20 rows, the full width, a tenth of the height).
    void EnsureForRect(const RECT& rect);
    // Tiles of width x widthPercent / 100 by height x heightPercent / 100 (toward zero): the old ones go,
    // columns x rows new ones come, stale and blank, each at its place in the list, its surface made when it
    // is first painted. A tile of no area never has a surface.
    void Rebuild(int width, int height, int columns, int rows, int widthPercent, int heightPercent);
    // The tile at (row + rows x column) modulo the tile count, taken unsigned; null without tiles.
    MPageTile* TileAt(int column, int row);
    // The tile at i modulo the tile count, taken unsigned; null without tiles.
    MPageTile* TileByIndex(int i);
    // Every tile stale.
    void InvalidateAll();
    // The tiles covering the page rectangle (in tile pixels) stale, looked up as a paint looks them up.
    void InvalidateRect(const RECT& rect, bool byColumn);
    void DestroyTiles();

    // Copies onto the pass's surface (its viewport origin at 0, 0) the tiles covering its area (making their
    // surfaces first), each after rendering it when it is stale for the pass's page revision, page, engine,
    // column, row and zoom, and clipped to the pass's clip. False (nothing more copied) when a tile is
    // missing or has no surface. The caller holds the page lock, so that the revision stays the one the tiles
    // are rendered at. NOTE: a tile keeps no animating flag: the tiled painters ask the regions in view
    // whether they animate once a paint, after the copies, as the direct painter asks each region it painted,
    // so that a picture across two tiles rendered in one paint never shows two frames.
    bool Paint(const MTilePass& pass);
    // Whether the tile shows anything other than that revision of the page at that column, row and zoom as
    // that engine painted it.
    // NOTE: the page is told by its serial, not its address, so a page made where a released one lay never
    // shows the old page's tiles.
    static bool IsTileStale(const MPageTile& tile, int revision, const MQZPage* page, int column, int row,
                            const IViewEngine* engine, int zoom);

    const RECT& GetViewRect() const { return m_viewRect; }
    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetTileCount() const { return static_cast<int>(m_tiles.size()); }

private:
    MPageTile* TileFor(int column, int row, bool byColumn);

    RECT m_viewRect = {};
    std::vector<MPageTile> m_tiles;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    int m_columns = 0;
    int m_rows = 0;
};
