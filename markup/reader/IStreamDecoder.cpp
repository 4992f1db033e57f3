/*
 * Fetches single bytes for the decoders, leaving the caller's value untouched on failure.
 */
#include "markup/reader/IStreamDecoder.h"

#include "base/stream/IStreamReader.h"

bool ReadDecoderByte(IStreamReader& source, int& byte)
{
    unsigned char value = 0;
    if (source.Read(&value, 1) != 1)
        return false;
    byte = value;
    return true;
}
