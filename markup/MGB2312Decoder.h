#pragma once

#include "markup/IStreamDecoder.h"

// GB2312/GBK through the phone's ANSI code page: a lead byte and the byte after it make one character.
class MGB2312Decoder : public IStreamDecoder
{
public:
    // A pair the code page cannot convert gives U+FFFD; a lead byte at the end of the bytes gives -1.
    int Decode(IStreamReader& source) override;
};
