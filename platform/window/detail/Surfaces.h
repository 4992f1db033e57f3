#pragma once

// The pixels a window draws into and the DCs over them (through the drawing layer's DCs over pixels). All
// with the window state's lock held.

#include "platform/window/detail/WindowState.h"

namespace tovix::window
{

// What a window that never drew shows.
constexpr std::uint32_t kUnpainted = 0x00FFFFFF;

// What the desktop shows where nothing drew.
constexpr std::uint32_t kDesktop = 0x00000000;

// Makes the surface at the given size on first use, filled with `fill`.
void EnsureSurface(Surface& surface, int width, int height, std::uint32_t fill = kUnpainted);
// A made surface takes the new size, keeping what overlaps, and its DCs follow it.
void ResizeSurface(Surface& surface, int width, int height);
// The surface's kept DC, made on first use; NULL when the drawing layer refuses.
HDC SurfaceDC(Surface& surface);
// A new DC over the surface, released by ReleasePaintDC.
HDC NewPaintDC(Surface& surface);
// A new DC for a paint of which nothing shows: it reaches no pixel. Released by ReleasePaintDC.
HDC NewUnseenPaintDC(Surface& surface);
void ReleasePaintDC(Surface& surface, HDC dc);
// Releases every DC and the pixels.
void ReleaseSurface(Surface& surface);

// A shown child of the window covers the whole of its client area: nothing the window draws shows.
bool HiddenUnderChild(State& state, const Window& window);
// After a child of `parent` moved, changed size, hid or went: a parent that made no pixels while a child hid
// it, and shows now, is invalidated, so that it paints (and makes its pixels) before it is next shown.
void RepaintUncovered(State& state, HWND parent);

} // namespace tovix::window
