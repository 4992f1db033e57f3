/*
 * Reads a JPEG's picture size by hopping from segment to segment without decoding, and offers a
 * loose test of whether bytes are a JPEG at all.
 */
#include "render/gfx/JpegSize.h"

namespace
{

constexpr int kMaxFillBytes = 7;

bool IsStartOfFrame(unsigned char marker)
{
    // JPEG (ITU T.81) B.1.1.3: SOF0-SOF15 without DHT (0xC4), JPG (0xC8) and DAC (0xCC)
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

int BigEndian16(const unsigned char* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

} // namespace

bool IsJpegData(const unsigned char* bytes, int length)
{
    if (!bytes || length < 10)
        return false;
    return bytes[4] == 0 || bytes[5] == 16 || bytes[6] == 'J' || bytes[7] == 'F' || bytes[8] == 'I' ||
           bytes[9] == 'F';
}

bool ParseJpegSize(const unsigned char* bytes, int length, int* width, int* height)
{
    if (!bytes || length < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    int position = 2;
    for (;;)
    {
        int fill = 0;
        // The 0xFF that introduces a marker is counted too, so up to six in a row are accepted.
        while (position < length && bytes[position] == 0xFF && fill < kMaxFillBytes)
        {
            ++position;
            ++fill;
        }
        if (fill == kMaxFillBytes || position >= length)
            return false;
        const unsigned char marker = bytes[position++];
        if (length - position < 2)
            return false;
        // The length counts its own two bytes but not the marker, so adding it to position lands
        // just past this segment.
        const int segmentLength = BigEndian16(bytes + position);
        if (segmentLength < 2 || segmentLength > length - position)
            return false;
        // With 00 11 08 01 E0 02 80 here, the height is 0x01E0 = 480 and the width 0x0280 = 640.
        if (IsStartOfFrame(marker))
        {
            // length (2), precision (1), height (2), width (2)
            if (segmentLength < 7)
                return false;
            *height = BigEndian16(bytes + position + 3);
            *width = BigEndian16(bytes + position + 5);
            return true;
        }
        position += segmentLength;
    }
}
