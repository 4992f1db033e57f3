/*
 * Joins two bytes, low byte first: 0x41 0x04 gives 0x0441.
 */
#include "markup/MUTF16Decoder.h"

#include "base/IStreamReader.h"

int MUTF16Decoder::Decode(IStreamReader& source)
{
    unsigned char bytes[2] = {};
    if (source.Read(bytes, 2) != 2)
        return -1;
    return bytes[0] | (bytes[1] << 8);
}
