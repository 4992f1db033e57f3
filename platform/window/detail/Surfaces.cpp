/*
 * Manages the pixel buffer behind a window and the DCs that draw straight into it. An empty buffer
 * means nothing was drawn yet, so EnsureSurface has to come before SurfaceDC or NewPaintDC. The
 * DCs hold the buffer's address, so whatever replaces the buffer must retarget them, and whatever
 * frees it must release them first.
 */
#include "platform/window/detail/Surfaces.h"

#include "platform/gdi/Regions.h"
#include "platform/gdi/detail/PixelSurface.h"

#include <algorithm>
#include <cstring>

namespace tovix::window
{
// A surface that exists is left as it is, even at another size; ResizeSurface changes that.
void EnsureSurface(Surface& surface, int width, int height, std::uint32_t fill)
{
    if (!surface.pixels.empty())
        return;
    // At least 1 x 1, so that a made surface is never empty and cannot be mistaken for one that
    // was not made.
    surface.width = std::max(width, 1);
    surface.height = std::max(height, 1);
    surface.pixels.assign(static_cast<std::size_t>(surface.width) * surface.height, fill);
}

void ResizeSurface(Surface& surface, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (surface.pixels.empty() || (width == surface.width && height == surface.height))
        return;
    std::vector<std::uint32_t> resized(static_cast<std::size_t>(width) * height, kUnpainted);
    // From 100 x 50 to 80 x 60, the first 80 pixels of all 50 rows are kept and the 10 new rows
    // stay unpainted.
    const int keptWidth = std::min(width, surface.width);
    for (int row = 0; row < std::min(height, surface.height); ++row)
        std::memcpy(&resized[static_cast<std::size_t>(row) * width],
                    &surface.pixels[static_cast<std::size_t>(row) * surface.width],
                    keptWidth * sizeof(std::uint32_t));
    // After the swap `resized` holds the old pixels and frees them on return, so the DCs must be
    // retargeted before then.
    surface.pixels.swap(resized);
    surface.width = width;
    surface.height = height;
    if (surface.dc)
        gdi::RetargetDCOverPixels(surface.dc, surface.pixels.data(), width, height, width);
    for (HDC dc : surface.paintDcs)
        gdi::RetargetDCOverPixels(dc, surface.pixels.data(), width, height, width);
}

HDC SurfaceDC(Surface& surface)
{
    if (!surface.dc)
        surface.dc =
            gdi::CreateDCOverPixels(surface.pixels.data(), surface.width, surface.height, surface.width);
    return surface.dc;
}

HDC NewPaintDC(Surface& surface)
{
    HDC dc = gdi::CreateDCOverPixels(surface.pixels.data(), surface.width, surface.height, surface.width);
    if (dc)
        surface.paintDcs.push_back(dc);
    return dc;
}

HDC NewUnseenPaintDC(Surface& surface)
{
    thread_local std::uint32_t nowhere = 0; // behind an empty clip: the painting thread's own, never drawn on
    HDC dc = gdi::CreateDCOverPixels(&nowhere, 1, 1, 1);
    if (!dc)
        return nullptr;
    // Intersecting with an empty rectangle leaves an empty clip, so drawing calls succeed without
    // reaching the single pixel.
    IntersectClipRect(dc, 0, 0, 0, 0);
    surface.paintDcs.push_back(dc);
    return dc;
}

void ReleasePaintDC(Surface& surface, HDC dc)
{
    const auto found = std::find(surface.paintDcs.begin(), surface.paintDcs.end(), dc);
    // A DC that is not on this surface's list is ignored, so a second release does nothing.
    if (found == surface.paintDcs.end())
        return;
    surface.paintDcs.erase(found);
    gdi::ReleaseDCOverPixels(dc);
}

void ReleaseSurface(Surface& surface)
{
    // DCs go before the pixels they point into. The reset then makes the surface count as never
    // drawn, so releasing it again is harmless.
    for (HDC dc : surface.paintDcs)
        gdi::ReleaseDCOverPixels(dc);
    if (surface.dc)
        gdi::ReleaseDCOverPixels(surface.dc);
    surface = Surface{};
}

} // namespace tovix::window
