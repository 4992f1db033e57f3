#pragma once

#include "markup/reader/IStreamDecoder.h"

// GB2312/GBK through the phone's ANSI code page: a lead byte and the byte after it make one character.
class MGB2312Decoder : public IStreamDecoder
{
public:
    // A pair the code page cannot convert gives U+FFFD, and an ASCII second byte of it is read again as the
    // next character. A lead byte at the end of the bytes gives -1.
    int Decode(IStreamReader& source) override;

private:
    static constexpr int kNoPendingByte = -1;

    // NOTE: kept so that a stray lead byte cannot swallow the "<", quote or space after it and break the
    // markup around it.
    int m_pendingByte = kNoPendingByte;
};
