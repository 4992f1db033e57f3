#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>

// A download to add, built by a loader when an answer is not a page and handed over synchronously (command
// 0xB01 to the command chain, or 0xB02 through the window sink); the receiver copies what it keeps.
struct DownloadRequest
{
    CString cookie; // name=value pairs the page's connection held for the URL
    CString referrer;
    CString url;
    CString fileName; // empty until given or derived from the URL
    CString mimeType;
    CString targetPath; // empty until chosen
    BYTE nameFixed = 0;
    // The answer's bytes when they came with the request.
    std::unique_ptr<unsigned char[]> body;
    int bodyLength = -1;
};
