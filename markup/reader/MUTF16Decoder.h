#pragma once

#include "markup/reader/IStreamDecoder.h"

// Little-endian UTF-16, one 16-bit unit a character: no byte-order mark is removed, surrogates pass as they
// are.
class MUTF16Decoder : public IStreamDecoder
{
public:
    // An odd byte at the end gives -1.
    int Decode(IStreamReader& source) override;
};
