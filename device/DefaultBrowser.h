#pragma once

// The program's registration with the system: the default browser for http, https and wsp addresses, and the
// file type of saved server pages, ".qzd".

#include "platform/mfc/CString.h"

// on: the open commands of http, https and wsp start the program and the shell's default browser names it;
// off: they go back to the system browser. Single failed writes are not reported; answers true.
bool SetDefaultBrowser(bool on);
// True when the http open command is exactly the quoted program path followed by " %1".
bool IsDefaultBrowser();
// Registers ".qzd" for the program in programFolder: 0 on success, else the number (1 to 4) of the step that
// failed; the steps stop there.
int RegisterPageFileType(const CString& programFolder);
