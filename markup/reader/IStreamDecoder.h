#pragma once

#include "platform/mfc/CString.h"

class IStreamReader;

// Turns the bytes of one character of a charset into that character.
class IStreamDecoder
{
public:
    virtual ~IStreamDecoder() = default;
    // Reads the bytes of one character and answers it (0 to 0xFFFF), or -1 at the end of the bytes.
    virtual int Decode(IStreamReader& source) = 0;
};

// The decoder for a charset text, chosen by what the lower-cased text contains: "gb2312" or "gbk" for GB
// text, else "utf-16" for little-endian UTF-16, else UTF-8. Null only when memory runs out.
IStreamDecoder* CreateStreamDecoder(const CString& charset);

// One byte from the source; false when it does not come (any answer but one byte is the end).
bool ReadDecoderByte(IStreamReader& source, int& byte);
