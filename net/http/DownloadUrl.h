#pragma once

#include "platform/mfc/CString.h"

// NOTE: files are fetched from http and https addresses only, with a host (the download manager, its
// notifications and the plug-in download): a URL from a page, a descriptor or a command text never reaches a
// file or another scheme.
bool IsDownloadUrl(const CString& url);
