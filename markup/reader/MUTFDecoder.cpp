/*
 * Turns UTF-8 bytes into characters one call at a time, carrying at most one byte over to the next
 * call, so a decoder object must stay with one source.
 */
#include "markup/reader/MUTFDecoder.h"

namespace
{

constexpr int kSpace = 0x20;

bool IsContinuation(int byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool MUTFDecoder::NextLead(IStreamReader& source, int& lead)
{
    if (m_pendingByte != kNoPendingByte)
    {
        lead = m_pendingByte;
        m_pendingByte = kNoPendingByte;
        return true;
    }
    return ReadDecoderByte(source, lead);
}

bool MUTFDecoder::ReadContinuation(IStreamReader& source, int& value)
{
    int byte = 0;
    if (!ReadDecoderByte(source, byte))
        return false;
    if (!IsContinuation(byte))
    {
        // Kept for NextLead, so that in C3 41 the lead gives a space and the next call still
        // answers 0x41.
        m_pendingByte = byte;
        return false;
    }
    value = byte & 0x3F;
    return true;
}

int MUTFDecoder::Decode(IStreamReader& source)
{
    int lead = 0;
    if (!NextLead(source, lead))
        return -1;
    if (lead < 0x80)
        return lead;
    if (lead < 0xC0 || lead >= 0xF0)
        return kSpace; // a stray continuation byte, or a four-byte lead
    int second = 0;
    if (!ReadContinuation(source, second))
        return kSpace;
    if (lead < 0xE0)
        return ((lead & 0x1F) << 6) | second;
    int third = 0;
    if (!ReadContinuation(source, third))
        return kSpace;
    // E4 B8 AD gives 0x4000 | 0x0E00 | 0x2D = 0x4E2D.
    return ((lead & 0x0F) << 12) | (second << 6) | third;
}
