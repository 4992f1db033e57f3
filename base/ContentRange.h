#pragma once

#include "platform/mfc/CString.h"

// An HTTP Content-Range value, "bytes first-last/total" (RFC 7233 4.2).
class ContentRange
{
public:
    void Clear() { first = last = total = 0; }
    // True when the text has the form; a missing total is the last value again. False, with the record partly
    // filled, for an empty text or when nothing follows the first number.
    static bool Parse(ContentRange& range, const CString& text);

    int first = 0;
    int last = 0;
    int total = 0;
};
