#pragma once

// Colours written as text in pages and style sheets.

#include "platform/mfc/CString.h"

// A colour as 0xRRGGBB from "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour name; with allowBareNumber also
// from a decimal or else hexadecimal number. -1 when none applies.
int ParseColor(const CString& text, bool allowBareNumber);
