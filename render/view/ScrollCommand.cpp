/*
 * Turns scroll commands into new positions and hands them to an engine. RunScrollCommand reads the
 * engine's position, measures view and page, lets MoveByScrollCommand do the arithmetic on local
 * copies, then gives both results back to the setters. No limits are applied here, so a computed
 * position may lie outside the page; the setters' answers say whether it was accepted as given.
 * The top-or-end command is split off first, since it depends on where the engine stands.
 */
#include "render/view/ScrollCommand.h"

#include "render/view/IViewEngine.h"
#include "render/view/MViewEngine2.h"

#include "render/gfx/MUIApp.h"

namespace
{

constexpr int kSideStep = 14;

} // namespace

bool MoveByScrollCommand(UINT command, UINT_PTR argument, const MScrollMetrics& metrics, int& x, int& y)
{
    switch (command)
    {
    case MViewEngine2::kScrollRight:
        x += 2 * metrics.fontHeight;
        return true;
    case MViewEngine2::kScrollLeft:
        x -= 2 * metrics.fontHeight;
        return true;
    case MViewEngine2::kPageUp:
        // Pages overlap by one font height, so the last line read stays in view: with height 400
        // and font 20, y goes from 1000 to 620.
        y = y - metrics.viewHeight + metrics.fontHeight;
        return true;
    case MViewEngine2::kPageDown:
        y = y - metrics.fontHeight + metrics.viewHeight;
        return true;
    case MViewEngine2::kLeftStep:
        x -= kSideStep;
        return true;
    case MViewEngine2::kRightStep:
        x += kSideStep;
        return true;
    case MViewEngine2::kScrollToY:
        y = ArgumentOf<MViewEngine2::kScrollToY>(argument);
        return true;
    case MViewEngine2::kScrollToX:
        x = ArgumentOf<MViewEngine2::kScrollToX>(argument);
        return true;
    case MViewEngine2::kQuarterDown:
        y += metrics.lineStep;
        return true;
    case MViewEngine2::kQuarterUp:
        y -= metrics.lineStep;
        return true;
    case MViewEngine2::kToEnd:
        y = metrics.pageHeight - metrics.viewHeight + metrics.fontHeight;
        return true;
    case MViewEngine2::kToRightEnd:
        x = metrics.pageWidth - metrics.viewWidth + metrics.fontHeight;
        return true;
    case MViewEngine2::kPartDown:
    case MViewEngine2::kPartUp:
    {
        // NOTE: a part of 0 moves nothing.
        const int part = ArgumentOf<MViewEngine2::kPartDown, MViewEngine2::kPartUp>(argument);
        // The quotient truncates: a height of 400 in 3 parts steps 133.
        const int step = part == 0 ? 0 : metrics.viewHeight / part;
        y += command == MViewEngine2::kPartDown ? step : -step;
        return true;
    }
    default:
        return false;
    }
}

LRESULT ScrollToTopOrEnd(IViewEngine& engine)
{
    const RECT* rect = engine.GetRect();
    // With a height of 500, a scroll of 100 goes to the top and 99 goes to the end.
    if (engine.GetScrollY() >= (rect->bottom - rect->top) / 5)
        engine.SetScrollY(0);
    else
        engine.OnPageCommand(MViewEngine2::kToEnd, 0);
    return 1;
}

MScrollMetrics MeasureForScroll(IViewEngine& engine, int lineStep)
{
    MScrollMetrics metrics;
    metrics.viewWidth = engine.GetViewWidth();
    metrics.viewHeight = engine.GetViewHeight();
    metrics.fontHeight = MUIApp::GetInstance().GetPageFontHeight();
    metrics.pageWidth = engine.GetPageWidth();
    metrics.pageHeight = engine.GetPageHeight();
    metrics.lineStep = lineStep;
    return metrics;
}

LRESULT RunScrollCommand(IViewEngine& engine, UINT command, UINT_PTR argument, int lineStep)
{
    if (command == MViewEngine2::kTopOrEnd)
        return ScrollToTopOrEnd(engine);
    int x = engine.GetScrollX();
    int y = engine.GetScrollY();
    // The answer is dropped: for an unknown command x and y keep the values just read and are set
    // again unchanged.
    MoveByScrollCommand(command, argument, MeasureForScroll(engine, lineStep), x, y);
    const bool xSet = engine.SetScrollX(x);
    // Both results are stored before being combined, because calling the setters inside the &&
    // would skip y whenever x answered false.
    const bool ySet = engine.SetScrollY(y);
    return xSet && ySet ? 1 : 0;
}
