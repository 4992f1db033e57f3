#pragma once

#include "platform/mfc/CString.h"

// What the direct loader learnt of one answer, for the page loader it chooses.
struct PageAnswer
{
    // The text after the last "#" of the requested address when the answer came from it without a redirect
    // (the card to show); empty otherwise.
    CString fragment;
    // The page's own address: the requested one without its fragment, or the final one after redirects.
    CString url;
    CString charset;
    // Set only when a local file cannot be read.
    CString errorText;
    // Lower case for fetched answers; empty for local files.
    CString contentType;
    // -1 until known; the HTTP status or a transport status; -1404 when a cached file cannot be read.
    int status = -1;
    int contentLength = 0;
    // Cache-Control's max-age, -1 without one.
    int maxAge = 0;
};

// The text after "charset=" of the content type (in any case), when it stands after the type's start; empty
// otherwise.
CString CharsetOfContentType(const CString& contentType);
