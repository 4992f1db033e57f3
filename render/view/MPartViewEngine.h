#pragma once

#include "render/view/MViewEngine2.h"

#include <functional>

class MRegion;
struct MRegionPaintInfo;

// The normal engine painting through the page tile cache: scrolling copies pre-rendered tiles of the page
// and renders again only those that are stale (another page, revision, engine, column, row or zoom), then
// paints the focus over them. The picture is the normal engine's, pixel for pixel, at every scroll position.
class MPartViewEngine : public MViewEngine2
{
public:
    // How far past a region its focus marks reach: the fill behind a focused link covers its lines (two
    // pixels taller than the text) and a pixel more, the outer focus frame two pixels.
    static constexpr int kFocusReach = 4;

    MPartViewEngine() = default;
    ~MPartViewEngine() override = default;

    // PaintTiled, then the page's own zones.
    void PaintPage(MDrawContext* surface, MQZPage* page) override;
    // Every tile stale (the skin changed).
    void ResetTileCache() override;
    LPCWSTR GetClassName() const override { return u"MPartViewEngine"; }

    // While a find text is set or the selection is valid, and on a page without regions, the normal painter;
    // otherwise the tiles under the visible rectangle, stale ones rendered, and the focus over them. A page
    // with an animating region in view arms timer 0x69.
    void PaintTiled(MDrawContext* surface, MQZPage* page);
    // Renders the tile of the page rectangle: the background, the background regions, then the regions as
    // the normal painter orders them, without the focus.
    void PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect) override;
    // The focused control's area of the view painted again over the tiles, with the focus; the focused
    // control's popup closed when no region is in view.
    // NOTE: the area is painted as the normal painter paints it (background, background regions, then every
    // region there), clipped to the focused regions and their marks, instead of only the focused control's
    // regions over the tiles: these would draw their text twice over itself and their focus fill over their
    // neighbours, and the picture would differ from the normal one.
    void PaintForeground(MDrawContext* surface, MQZPage* page);

    // What the normal engine's painters do on either side of the tiles, shared with the other tiled engines.

    // The regions of the rectangle (page coordinates) as the normal painter orders them: on a page with
    // tables from the first to the last, otherwise from the last to the first; painted when visible, their
    // animation not asked.
    static void PaintRegionsInRect(MDrawContext* surface, MQZPage& page, MRegionPaintInfo& info);
    // Whether a region the normal painter would paint in the rectangle animates, each asked once
    // (MRegion::AnimateStep, which steps its picture when a frame is due) as the normal painter asks each
    // region it painted; `animates` gets the page rectangle of each that does, whose tiles are then stale,
    // so that the next paint shows its frame of the moment as the normal painter would.
    static bool AskAnimation(MQZPage& page, const RECT& rect,
                             const std::function<void(const RECT&)>& animates);
    // Whether the tiles may serve the page: not while a find text is set or the selection is valid (their
    // marks are not in the tiles), nor on a page without regions.
    static bool TilesServe(MQZPage& page);
    // Forgets the surface's remembered pen, brush and font, so that a tile renders as a new surface would.
    static void ForgetSelections(MDrawContext& surface);
    // The lines of the focused control's regions in the visible rectangle, across it and `reach` pixels more
    // above and below, within it (page coordinates); false without a focused region in view.
    static bool GetFocusArea(MQZPage& page, const RECT& visible, int reach, RECT& out);

protected:
    // The tiles under the animated region are stale.
    void OnRegionAnimated(const RECT& pageRect) override;

private:
    // The normal engine's painter, without the page's zones.
    void PaintDirect(MDrawContext* surface, MQZPage* page);
    // Whether a page is painted through its tiles by column and row: when it is wider than the view and the
    // visible rectangle lies in one column.
    bool LooksUpByColumn(MQZPage& page, const RECT& visible) const;
};
