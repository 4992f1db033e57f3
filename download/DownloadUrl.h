#pragma once

#include "platform/mfc/CString.h"

// NOTE: the download manager fetches and notifies http and https addresses only, with a host: a URL from a
// page, a descriptor or a command text never reaches a file or another scheme.
bool IsDownloadUrl(const CString& url);
