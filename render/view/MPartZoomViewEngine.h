#pragma once

#include "render/view/MZoomViewEngine.h"

// The overview painted through the page tile cache: tiles of column 0 hold the reduced page row by row, so
// that moving the frame copies surfaces and renders again only the stale rows. The picture is the overview
// engine's, pixel for pixel.
class MPartZoomViewEngine : public MZoomViewEngine
{
public:
    MPartZoomViewEngine() = default;
    ~MPartZoomViewEngine() override = default;

    // The frame kept inside the page, then the background and the tiles under the frame; the page painted
    // directly when the tiles cannot serve.
    void PaintPage(MDrawContext* surface, MQZPage* page) override;
    // Every tile stale (the skin changed).
    void ResetTileCache() override;
    LPCWSTR GetClassName() const override { return u"MPartZoomViewEngine"; }

    // Renders the tile of the overview rectangle (overview pixels): the background, then every background
    // region and every region of the page rectangle it shows, reduced.
    void PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect) override;
};
