#pragma once

#include "platform/win/WinTypes.h"

class IViewEngine;

// What a scroll command measures from: the view's size and the page's, in the engine's own units.
struct MScrollMetrics
{
    int viewWidth = 0;
    int viewHeight = 0;
    int fontHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    // The step of commands 0x10D and 0x10E.
    int lineStep = 0;
};

// The scroll position (x, y) := where the command moves it, for the scroll commands the engines share: two
// font heights right (0x103) or left (0x104), a page up (0x105) or down (0x106) by the view's height less a
// font height, 14 to the left (0x109) or right (0x10A), to the argument (0x10B y, 0x10C x), a line step down
// (0x10D) or up (0x10E), to the end (0x10F) or the right end (0x110) a font height past it, and the view's
// height over the argument down (0x112) or up (0x113). False (nothing moved) for any other command.
bool MoveByScrollCommand(UINT command, UINT_PTR argument, const MScrollMetrics& metrics, int& x, int& y);

// The engine's view and page sizes, the UI's page font height and the line step.
MScrollMetrics MeasureForScroll(IViewEngine& engine, int lineStep);

// Command 0x209: to the top when the engine is scrolled a fifth of its height or more, else to the end
// (command 0x10F); answers 1.
LRESULT ScrollToTopOrEnd(IViewEngine& engine);

// A scroll command of the overview and server-page engines: 0x209 as above, the others moving the engine's
// scroll by MoveByScrollCommand (any other command leaves it); answers 1 when neither side was clamped.
// NOTE: y is set even when x was clamped, as in the normal engine.
LRESULT RunScrollCommand(IViewEngine& engine, UINT command, UINT_PTR argument, int lineStep);
