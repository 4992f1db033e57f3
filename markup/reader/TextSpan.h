#pragma once

#include "platform/mfc/CString.h"

#include <string>

// The growable character buffer that the tokenizers reuse for every piece they collect.
using CharBuffer = std::u16string;

// A view of characters that owns nothing.
struct TextSpan
{
    const WCHAR* chars = nullptr;
    int length = 0;

    // True when the first character at or after from that is not a space (U+0020) is ch.
    bool StartsWithChar(WCHAR ch, int from = 0) const;
    // True when the last character that is not a space is ch; index 0 is never examined, so a span of one
    // character answers false.
    bool EndsWithChar(WCHAR ch) const;
};

// A span over the buffer, which gets a terminating zero after its characters for readers that look for one.
TextSpan CharBufferToSpan(CharBuffer& buffer);
// The buffer without its trailing spaces (U+0020 only).
void CharBufferToStringTrimmed(const CharBuffer& buffer, CString& out);
