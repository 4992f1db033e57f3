#pragma once

// Pages painted as a view engine paints them (the page brush, the backgrounds from the last to the first,
// the regions of the visible band from the last to the first, the focus and the selection), shown on the
// headless screen and compared with golden pictures.

#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "platform/imaging/PngReader.h"
#include "platform/screen/Screen.h"
#include "platform/window/Messages.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"
#include "render/skin/MSkin.h"

#include <string>

namespace tovix::test
{

// Paints the page's view onto the surface in the view engines' order (a page with tables from its first
// region to its last, others the other way round); searchText (when not empty) is highlighted.
inline void PaintPage(MDrawContext& surface, MQZPage& page, const CString& searchText)
{
    MLockGuard guard(page.GetLock());
    const RECT view = page.GetViewRect();
    surface.FillRect(view, page.GetBrush() ? page.GetBrush() : MSkin::GetCurrent()->GetPageBrush());
    const int scrollX = page.GetScrollX();
    const int scrollY = page.GetScrollY();
    surface.SetViewportOrigin(-scrollX, view.top - scrollY);
    MRegionPaintInfo info;
    info.clipLeft = scrollX;
    info.clipTop = scrollY;
    info.clipRight = scrollX + view.right - view.left;
    info.clipBottom = scrollY + view.bottom - view.top;
    info.focusedControl = page.GetFocusControl();
    info.searchText = searchText.IsEmpty() ? nullptr : &searchText;
    for (int i = page.GetBackgroundCount() - 1; i >= 0; i--)
        page.GetBackground(i)->PaintIfVisible(&surface, info);
    int first = 0;
    int last = -1;
    page.FindRegionsInBand(info.clipTop, info.clipBottom - info.clipTop, first, last);
    const MSelectionRange& selection = page.GetSelection();
    const bool forward = page.HasTables();
    for (int step = 0; step <= last - first; step++)
    {
        const int i = forward ? first + step : last - step;
        info.selectionStart = info.selectionEnd = -1;
        if (selection.IsValid() && i >= selection.startIndex && i <= selection.endIndex)
        {
            info.selectionStart = i == selection.startIndex ? selection.startOffset : 0;
            info.selectionEnd = i == selection.endIndex ? selection.endOffset : -1;
        }
        page.GetRegion(i)->PaintIfVisible(&surface, info);
    }
    surface.SetViewportOrigin(0, 0);
}

// Shows what the screen surface holds and compares a snapshot of the screen (the view with the windows over
// it) with golden/name.png.
inline ::testing::AssertionResult ScreenLooksAsBefore(const std::string& name)
{
    MUIApp& app = MUIApp::GetInstance();
    MDrawContext* surface = app.GetScreenSurface();
    // The page's pens and brushes go with the page: the surface forgets them and its DC holds stock objects.
    surface->SelectPen(nullptr);
    surface->SelectBrush(nullptr);
    SelectObject(surface->GetDC(), GetStockObject(BLACK_PEN));
    SelectObject(surface->GetDC(), GetStockObject(WHITE_BRUSH));
    app.FlushScreen(nullptr);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    static TempDir shots;
    const std::string shot = shots.File(name + ".png");
    if (!tovix::screen::Snapshot(shot))
        return ::testing::AssertionFailure() << "no snapshot of the screen";
    return MatchesGoldenPicture(shot, name + ".png", tovix::imaging::ReadPng);
}

// Paints the page on the screen surface, shows it and compares a snapshot with golden/name.png.
inline ::testing::AssertionResult PageLooksAsBefore(MQZPage& page, const std::string& name,
                                                    const CString& searchText = CString())
{
    PaintPage(*MUIApp::GetInstance().GetScreenSurface(), page, searchText);
    return ScreenLooksAsBefore(name);
}

} // namespace tovix::test
