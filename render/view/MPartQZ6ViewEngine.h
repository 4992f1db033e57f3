#pragma once

#include "render/view/MQZ6ViewEngineEx.h"

// The server-page view painted through the page tile cache: the reduced page in tiles looked up by column
// and row, stale unless they show the same revision, page, column, row, engine and reduction; the focus and
// the cursor painted over them. While a find text is set or the selection is valid the page is painted
// directly. The picture is the server-page engine's, pixel for pixel.
class MPartQZ6ViewEngine : public MQZ6ViewEngineEx
{
public:
    explicit MPartQZ6ViewEngine(const MRsBuf& cursorImage) : MQZ6ViewEngineEx(cursorImage) {}
    ~MPartQZ6ViewEngine() override = default;

    void PaintPage(MDrawContext* surface, MQZPage* page) override;
    // Every tile stale (the skin changed).
    void ResetTileCache() override;
    LPCWSTR GetClassName() const override { return u"MPartQZ6ViewEngine"; }

    // Renders the tile of the rectangle (view pixels of the reduced page): the background, then every
    // background region and every region of the page rectangle it shows, reduced, without the focus.
    void PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect) override;
    // The focused control's lines painted again over the tiles as the direct painter paints them, with the
    // focus, then the cursor.
    void PaintForeground(MDrawContext* surface, MQZPage* page, const RECT& visible);

protected:
    // The tiles under the animated region are stale.
    void OnRegionAnimated(const RECT& pageRect) override;

private:
    // The tile zoom of the page's reduction: (d - n) x 100 / d, 100 without one.
    static int GetTileZoom(MQZPage& page);
    // The page rectangle in the tiles' pixels.
    RECT ToTileRect(const RECT& pageRect);
    // The tiles under the page rectangle stale.
    void InvalidateTiles(const RECT& pageRect);
};
