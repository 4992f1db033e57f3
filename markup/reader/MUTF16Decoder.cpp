#include "markup/reader/MUTF16Decoder.h"

int MUTF16Decoder::Decode(IStreamReader& source)
{
    // One byte a read: a network body may deliver fewer bytes than asked for without having ended.
    int low = 0;
    int high = 0;
    if (!ReadDecoderByte(source, low) || !ReadDecoderByte(source, high))
        return -1;
    return low | (high << 8);
}
