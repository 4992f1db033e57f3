#pragma once

#include "platform/mfc/CString.h"

// The text a command line runs as, at start-up and when forwarded by a second start: an "ext:" text
// unchanged; else "ext:go:guess:" and the line, with "file://" before a saved page (a line that begins with
// "\" and ends in ".qzd" or ".qzdata", case-sensitively), which sets savedPage.
CString MakeCommandLineText(const CString& line, bool& savedPage);
