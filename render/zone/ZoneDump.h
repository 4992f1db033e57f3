#pragma once

// The pieces of a dump line, shared by every tree of zones, bars and buttons: one line a node, two spaces a
// level, the class name first, then the rectangle as [x,y wxh], then quoted texts and flags, each after a
// blank. No addresses and nothing that changes between runs.

#include "platform/mfc/CString.h"

// Two spaces a level, the class name, a blank and the rectangle.
void BeginDumpLine(CString& out, int level, LPCWSTR className, const RECT& rect);
// " [x,y wxh]" without the leading blank when `blank` is false.
void AppendDumpRect(CString& out, const RECT& rect, bool blank = true);
// A blank and the text between double quotes; nothing for an empty text.
void AppendDumpText(CString& out, const CString& text);
// A blank and the word when the flag is set.
void AppendDumpFlag(CString& out, bool flag, LPCWSTR word);
