/*
 * Composes frames on off-screen surfaces, copies them to the view window and moves the horizontal
 * page slide on. SetView and SetViewSize have to come before drawing, because the window DC and
 * the surfaces are made on demand from what they store. StartSlide stores an offset and arms the
 * timer; each StepSlideAnimation then moves the offset and calls FlushScreen, which chooses
 * between a plain copy and a two-surface slide by that offset. The screen mode fixed in the
 * constructor decides the sizes SetupFonts asks for.
 */
#include "render/gfx/MUIApp.h"

#include "render/gfx/MAppTimerTable.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIBridge.h"

#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "device/DeviceInfo.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr UINT kSlideInterval = 10;
constexpr int kHiResDpi = 100;
constexpr int kHiResStripWidth = 27;
constexpr int kStripWidth = 15;
const WCHAR kMenuSample = u'М';

bool IsSmartphone(int platformKind)
{
    return platformKind == 3 || platformKind == 4;
}

// The height GDI reports for "М" in the default font of a fresh memory DC.
int MenuHeight()
{
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size = {};
    GetTextExtentPoint32W(dc, &kMenuSample, 1, &size);
    DeleteDC(dc);
    return size.cy;
}

} // namespace

MUIApp& MUIApp::GetInstance()
{
    // The object is created once even when threads race for the first call, and it is never
    // deleted, so code running during exit can still reach it.
    static MUIApp* const app = new MUIApp;
    return *app;
}

MUIApp::MUIApp()
{
    // A DC compatible with the screen tells its resolution without the screen's own pixels.
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    DeleteDC(screen);
    m_screenMode =
        DecideScreenMode(GetScreenWidth(), GetScreenHeight(), dpi, IsSmartphone(GetPlatformKind()), m_hiRes);
    // This has to follow DecideScreenMode, which sets the m_hiRes flag that the strip width
    // depends on.
    SetScrollStripWidth(false);
}

MUIApp::~MUIApp()
{
    m_screenSurface.reset();
    m_secondSurface.reset();
    if (m_memoryDC)
        DeleteDC(m_memoryDC);
}

int MUIApp::DecideScreenMode(int width, int height, int dpi, bool smartphone, bool& hiRes)
{
    hiRes = false;
    int mode;
    // The exact sizes are tested first; otherwise 320 x 480 would fall into the width < 322 case
    // and become mode 0.
    if ((width == 320 && height == 480) || (width == 480 && height == 320))
        mode = 3;
    else if (width < 180)
        mode = 2;
    else if (width < 322)
        mode = 0;
    else
        mode = 1;
    // Modes 2 and 3 skip the resolution rule and are never high-resolution. For example, 480 x 640
    // starts as mode 1: at 96 dpi it drops to 0, at 192 dpi it stays 1 and hiRes is set.
    if (!smartphone && (mode == 0 || mode == 1))
    {
        if (dpi < kHiResDpi)
            mode = 0;
        else
            hiRes = true;
    }
    return mode;
}

void MUIApp::SetView(HWND view, IViewHandler* handler)
{
    MUIBridge::GetInstance().SetView(view, handler);
    m_windowDC = nullptr;
    MAppTimerTable::GetInstance().SetView(view);
}

HWND MUIApp::GetView() const
{
    return MUIBridge::GetInstance().GetView();
}

int MUIApp::GetScreenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int MUIApp::GetScreenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

void MUIApp::SetViewSize(int width, int height)
{
    m_viewWidth = width;
    m_viewHeight = height;
    m_slideOffset = 0;
    m_dragOffset = 0;
}

HDC MUIApp::GetMemoryDC()
{
    if (!m_memoryDC)
        m_memoryDC = CreateCompatibleDC(nullptr);
    return m_memoryDC;
}

HDC MUIApp::GetWindowDC()
{
    if (!m_windowDC)
        m_windowDC = ::GetDC(GetView());
    return m_windowDC;
}

MDrawContext* MUIApp::SurfaceOfViewSize(std::unique_ptr<MDrawContext>& surface)
{
    const RECT& bounds = surface ? surface->GetBounds() : RECT{};
    if (!surface || bounds.left != 0 || bounds.top != 0 || bounds.right != m_viewWidth ||
        bounds.bottom != m_viewHeight)
    {
        // The old surface is freed before the new one is made, so both are not in memory at once.
        // Pointers handed out earlier are invalid after a size change, so callers should fetch the
        // surface again for each use.
        surface.reset();
        surface = std::make_unique<MDrawContext>(RECT{0, 0, m_viewWidth, m_viewHeight});
    }
    return surface.get();
}

MDrawContext* MUIApp::GetScreenSurface()
{
    return SurfaceOfViewSize(m_screenSurface);
}

MDrawContext* MUIApp::GetSecondSurface()
{
    return SurfaceOfViewSize(m_secondSurface);
}

void MUIApp::FlushScreen(const RECT* rect)
{
    m_dragOffset = 0;
    MDrawContext* screen = GetScreenSurface();
    if (m_slideOffset == 0)
    {
        screen->CopyTo(GetWindowDC(), rect);
        return;
    }
    // The caller's rectangle is not used during a slide: the whole slide area is composed from
    // both surfaces.
    MDrawContext::BlitSlide(GetWindowDC(), *screen, *GetSecondSurface(), m_slideArea, m_slideOffset);
}

void MUIApp::PlayPageTransition(const RECT* rect, int effect, int duration)
{
    m_windowDC = ::GetDC(GetView());
    MDrawContext* screen = GetScreenSurface();
    if (effect >= 0)
        screen->PlayPushTransition(m_windowDC, effect, duration, rect);
    else
        screen->PlayWipeTransition(m_windowDC, -effect, duration, rect);
}

int MUIApp::SetScrollStripWidth(bool hidden)
{
    const int platformKind = GetPlatformKind();
    m_scrollBarsHidden = hidden;
    // The hidden flag does not change the strip's width; it is GetLayoutWidth that ignores the
    // strip when the flag is set. With bars shown, a 240 pixel view and a 15 pixel strip leave
    // 225.
    if (IsSmartphone(platformKind))
        m_scrollStripWidth = 0;
    else
        m_scrollStripWidth = m_hiRes ? kHiResStripWidth : kStripWidth;
    return platformKind;
}

int MUIApp::GetLayoutWidth() const
{
    const int width = m_viewWidth;
    return m_scrollBarsHidden ? width : width - m_scrollStripWidth;
}

int MUIApp::GetNormalFontHeight() const
{
    return m_normalFont ? m_normalFont->GetHeight() : 0;
}

void MUIApp::SetPageFont(MFont* font)
{
    m_pageFont = font;
    // The height is copied here, so GetTextSizeLimit works from the font of the last call; a null
    // font makes that limit -3.
    m_pageFontHeight = font ? font->GetHeight() : 0;
}

void MUIApp::SetupFonts()
{
    const int menu = MenuHeight();
    const bool smartphone = IsSmartphone(GetPlatformKind());
    struct Sizes
    {
        int normal;
        int small;
        bool bold;
        int menu;
    };
    Sizes sizes;
    switch (m_screenMode)
    {
    case 1:
        sizes = {28, 20, true, menu};
        break;
    case 2:
        sizes = {14, 13, false, menu - 1};
        break;
    case 3:
        sizes = {20, 16, true, menu};
        break;
    default:
        sizes = {14, 13, true, smartphone ? menu - 1 : menu};
        break;
    }
    m_normalFont = MFont::Get(sizes.normal, 0);
    m_smallFont = MFont::Get(sizes.small, 0);
    // In mode 2 the bold font is requested without the bold flag, with the same arguments as the
    // normal font.
    m_boldFont = MFont::Get(sizes.normal, sizes.bold ? MFont::kBold : 0);
    m_menuFont = MFont::Get(sizes.menu, 0);
}

void MUIApp::StartSlide(int offset)
{
    // The direction compares distances from 0, not signed offsets: -20 to -50 gives 30 (growing),
    // 50 to 20 gives -30 (returning). An equal distance keeps the earlier direction. It must be
    // worked out before m_slideOffset is overwritten.
    const int change = std::abs(offset) - std::abs(m_slideOffset);
    if (change != 0)
        m_slideDirection = change;
    if (offset != 0)
        MAppTimerTable::GetInstance().SetTimer(AppTimer::kPageSlide, kSlideInterval, 0);
    m_slideOffset = offset;
}

int MUIApp::StepOffset(int offset, int step, int edge, UINT endCommand)
{
    // The step is applied to the distance from 0 and the sign is put back at the end, so left and
    // right slides share this code.
    const int sign = offset > 0 ? 1 : -1;
    int magnitude = std::abs(offset);
    if (m_slideDirection <= 0)
        return sign * std::max(magnitude - step, 0);
    magnitude += step;
    // Only a step past the edge posts the command. With step 24 and edge 240, 216 becomes 240
    // without a post; the next tick reaches 264, is held at 240 and posts.
    if (magnitude > edge)
    {
        magnitude = edge;
        MUIBridge::GetInstance().PostCommand(endCommand, 0);
    }
    return sign * magnitude;
}

int MUIApp::StepSlideAnimation()
{
    if (m_slideOffset == 0 && m_dragOffset == 0)
        return 0;
    const int step = m_viewWidth / 10;
    // The edge is the slide area's width while the step comes from the view's. SetSlideArea has to
    // be called before a slide: the initial area is empty, and an edge of 0 would pull a growing
    // offset back to 0 at the first tick.
    const int edge = m_slideArea.right - m_slideArea.left;
    if (m_slideOffset > 0)
        m_slideOffset = StepOffset(m_slideOffset, step, edge, WindowCommand::kSlideEndLeft);
    else if (m_slideOffset < 0)
        m_slideOffset = StepOffset(m_slideOffset, step, edge, WindowCommand::kSlideEndRight);
    if (m_dragOffset > 0)
        m_dragOffset = std::max(m_dragOffset - step, 0);
    else if (m_dragOffset < 0)
        m_dragOffset = std::min(m_dragOffset + step, 0);
    if (m_slideOffset == 0 && m_dragOffset == 0)
    {
        m_slideState = 0;
        MAppTimerTable::GetInstance().KillTimer(AppTimer::kPageSlide);
    }
    // The flush comes after the offsets are settled, so the last tick, with the slide back at 0,
    // copies the plain screen surface over what the slide left.
    FlushScreen(nullptr);
    return 1;
}

void MUIApp::SetSlideArea(const RECT* rect)
{
    // Null takes the view's size as it is now; a later SetViewSize does not update the area.
    m_slideArea = rect ? *rect : RECT{0, 0, m_viewWidth, m_viewHeight};
}

void MUIApp::SetSlideState(BYTE value)
{
    if (IsSliding())
        m_slideState = value;
}

IUINotify* MUIApp::GetCurrentNotify() const
{
    return m_notifySource ? m_notifySource->GetCurrentNotify() : nullptr;
}
