#pragma once

#include "platform/win/WinTypes.h"

// The numbered application timers of the program-wide timer table. A timer without a listener is delivered
// to the table's default callback, which the browser windows install (OnAppTimer, ui/window/AppTimers.h).
namespace AppTimer
{
constexpr INT_PTR kStatusDots = 0x67;    // 501 ms while a window loads
constexpr INT_PTR kScriptTick = 0x68;    // 1000 ms: the page script's one-second event
constexpr INT_PTR kPageAnimation = 0x69; // 100 ms while a page animates
constexpr INT_PTR kAutoRefresh = 0x6A;   // 10000 ms
constexpr INT_PTR kPageSlide = 0x6B;     // 10 ms: MUIApp::StepSlideAnimation, ended by an answer of 0
constexpr INT_PTR kFling = 0x6C;         // 10 ms, 3 ms on server pages
constexpr INT_PTR kServiceTick = 0x6D;   // once after 20000 ms
constexpr INT_PTR kScrollRepeat = 0x6E;  // 200 ms, then 20 ms
constexpr INT_PTR kContentQuery = 0x74;  // the content-item query schedule; kept running
constexpr INT_PTR kTimedTasks = 0x75;    // killed first, then the due timed tasks run
constexpr INT_PTR kClock = 0x78;         // the clock button
constexpr INT_PTR kListFling = 0x79;     // 50 ms: scrolling lists
constexpr INT_PTR kReleaseIdle = 0x7A;   // 3000 ms: the idle data connection is released
} // namespace AppTimer
