/*
 * Keeps a fixed set of off-screen tiles and paints a page by copying them to the screen.
 * EnsureForRect sizes the tiles for the view; Paint then walks the tile positions that its area
 * touches, renders the stale ones through the pass's callback and copies each one, clipped.
 * Positions are mapped onto the few slots by a modulo, so a slot is reused as the page scrolls,
 * and each tile notes what it was rendered for. Invalidating only resets a tile's revision; its
 * surface stays for the next render.
 */
#include "render/view/MPageTileCache.h"

#include "render/page/MQZPage.h"

#include "platform/gdi/Rects.h"

#include <cstdint>

namespace
{

// Rounds toward minus infinity, so that tile numbers stay right on either side of 0.
int FloorDivide(int value, int divisor)
{
    // Division in C++ cuts toward 0: -1 / 100 gives 0, and 0 * 100 is greater than -1, so the
    // answer becomes -1. The divisor must be positive, which the callers check first.
    const int quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

} // namespace

MPageTileCache& MPageTileCache::GetInstance()
{
    // The object is created at the first call and not deleted at exit, so its surfaces play no
    // part in the destruction of statics.
    static MPageTileCache* const cache = new MPageTileCache();
    return *cache;
}

MPageTileCache::~MPageTileCache()
{
    DestroyTiles();
}

void MPageTileCache::EnsureForRect(const RECT& rect)
{
    // The position counts as well as the size, so a rectangle that only moved also rebuilds the
    // tiles.
    if (EqualRect(&rect, &m_viewRect) && !m_tiles.empty())
        return;
    m_viewRect = rect;
    Rebuild(rect.right - rect.left, rect.bottom - rect.top, kColumns, kRows, kWidthPercent, kHeightPercent);
}

void MPageTileCache::Rebuild(int width, int height, int columns, int rows, int widthPercent,
                             int heightPercent)
{
    // Clearing before the resize drops the old surfaces. Paint makes a surface only where there is
    // none, so a kept one would still have the former tile size.
    m_tiles.clear();
    m_tileWidth = width * widthPercent / 100;
    m_tileHeight = height * heightPercent / 100;
    m_columns = columns;
    m_rows = rows;
    const int count = columns > 0 && rows > 0 ? columns * rows : 0;
    m_tiles.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_tiles[static_cast<size_t>(i)].index = i;
}

MPageTile* MPageTileCache::TileAt(int column, int row)
{
    // Slots run down each column: with 3 rows, column 2, row 1 is slot 7.
    return TileByIndex(row + m_rows * column);
}

MPageTile* MPageTileCache::TileByIndex(int i)
{
    if (m_tiles.empty())
        return nullptr;
    // The unsigned cast keeps the remainder from being negative for tiles before 0. With 12 tiles,
    // index 13 shares slot 1 with index 1.
    return &m_tiles[static_cast<std::uint32_t>(i) % m_tiles.size()];
}

MPageTile* MPageTileCache::TileFor(int column, int row, bool byColumn)
{
    // Without byColumn the column plays no part in the slot, so tiles side by side in one row
    // would share it.
    return byColumn ? TileAt(column, row) : TileByIndex(row);
}

void MPageTileCache::InvalidateAll()
{
    for (MPageTile& tile : m_tiles)
        tile.revision = -1;
}

void MPageTileCache::InvalidateRect(const RECT& rect, bool byColumn)
{
    if (m_tileWidth < 1 || m_tileHeight < 1)
        return;
    // The right and bottom edges are included here: with tiles 100 wide, a rectangle from 0 to 100
    // marks columns 0 and 1. As slots are shared, this may also mark a tile that holds another
    // position, which costs only a new render.
    for (int column = FloorDivide(rect.left, m_tileWidth); column <= FloorDivide(rect.right, m_tileWidth);
         ++column)
        for (int row = FloorDivide(rect.top, m_tileHeight); row <= FloorDivide(rect.bottom, m_tileHeight);
             ++row)
            if (MPageTile* tile = TileFor(column, row, byColumn))
                tile->revision = -1;
}

void MPageTileCache::DestroyTiles()
{
    m_tiles.clear();
    m_viewRect = RECT{};
}

bool MPageTileCache::Paint(const MTilePass& pass)
{
    if (m_tileWidth < 1 || m_tileHeight < 1)
        return false;
    const int revision = pass.page->GetRevision();
    // The area's right and bottom are exclusive here, hence the - 1: an area ending at 200 with
    // tiles 100 wide stops at column 1.
    const int lastColumn = FloorDivide(pass.area.right - 1, m_tileWidth);
    const int lastRow = FloorDivide(pass.area.bottom - 1, m_tileHeight);
    for (int column = FloorDivide(pass.area.left, m_tileWidth); column <= lastColumn; ++column)
    {
        for (int row = FloorDivide(pass.area.top, m_tileHeight); row <= lastRow; ++row)
        {
            MPageTile* tile = TileFor(column, row, pass.byColumn);
            // NOTE: a tile's surface is made when it is first painted: a screen shows a few of the tiles
            if (tile && !tile->surface)
                tile->surface = std::make_unique<MDrawContext>(RECT{0, 0, m_tileWidth, m_tileHeight});
            // Tiles handled earlier in the loop have already been copied when this answers false,
            // so the surface may be partly painted.
            if (!tile || !tile->surface)
                return false;
            const RECT tileRect = {column * m_tileWidth, row * m_tileHeight, (column + 1) * m_tileWidth,
                                   (row + 1) * m_tileHeight};
            if (IsTileStale(*tile, revision, pass.page, column, row, pass.engine, pass.zoom))
            {
                pass.render(*tile->surface, tileRect);
                tile->revision = revision;
                tile->page = pass.page->GetSerial();
                tile->engine = pass.engine;
                tile->column = column;
                tile->row = row;
                tile->zoom = pass.zoom;
            }
            // NOTE: the copy stays inside the pass's clip (the view), so that a tile reaching past the view's
            // edge leaves what lies beyond it as it was.
            RECT shown = tileRect;
            OffsetRect(&shown, pass.origin.x, pass.origin.y);
            // The unclipped corner is kept because IntersectRect overwrites the rectangle. A tile
            // starting at x -30 and clipped to 0 is then copied from its own x 30.
            const POINT corner = {shown.left, shown.top};
            if (!IntersectRect(&shown, &shown, &pass.clip))
                continue;
            pass.surface->Blit(*tile->surface, shown.left, shown.top, shown.right - shown.left,
                               shown.bottom - shown.top, shown.left - corner.x, shown.top - corner.y);
        }
    }
    return true;
}

bool MPageTileCache::IsTileStale(const MPageTile& tile, int revision, const MQZPage* page, int column,
                                 int row, const IViewEngine* engine, int zoom)
{
    // Column and row must match because different positions share a slot. The page is compared by
    // its serial, and the engine and zoom count too, as the one cache serves them all.
    return tile.revision != revision || tile.page != page->GetSerial() || tile.column != column ||
           tile.row != row || tile.engine != engine || tile.zoom != zoom;
}
