#pragma once

#include "platform/mfc/CString.h"

// An HTTP Content-Range value, "bytes first-last/total" (RFC 7233 4.2).
class ContentRange
{
public:
    // A total given as "*", and the first and last of "bytes */total" (RFC 7233 4.2: the form of a 416
    // answer, which names no range).
    static constexpr int kUnknown = -1;

    // True when the text has the form; a missing total is the last value again, "*" is kUnknown. False, with
    // the record partly filled, for an empty text, when nothing follows the first number, or for "*/*".
    static bool Parse(ContentRange& range, const CString& text);

    int first = 0;
    int last = 0;
    int total = 0;
};
