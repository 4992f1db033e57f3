#pragma once

#include "platform/win/WinTypes.h"

// The application's default timer callback, installed by the UI start-up in the program-wide timer table: the
// id, and the interval and parameter the timer was armed with; its answer is the handler's. It routes the ids
// 0x69 to 0x7A to their handlers and every other id to the current browser window, and kills the timer
// whenever the handler answers 0.
int OnAppTimer(INT_PTR id, UINT interval, INT_PTR parameter);
