#include "markup/reader/MGB2312Decoder.h"

#include "platform/kernel/CodePage.h"

namespace
{

constexpr int kReplacementChar = 0xFFFD;

} // namespace

int MGB2312Decoder::Decode(IStreamReader& source)
{
    int lead = m_pendingByte;
    m_pendingByte = kNoPendingByte;
    if (lead == kNoPendingByte && !ReadDecoderByte(source, lead))
        return -1;
    if (!IsDBCSLeadByte(static_cast<BYTE>(lead)))
        return lead;
    int trail = 0;
    if (!ReadDecoderByte(source, trail))
        return -1;
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    WCHAR chars[2] = {};
    // A pair the code page rejects comes back as more than one character or none.
    if (MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, bytes, 2, chars, 2) == 1)
        return chars[0];
    if (trail < 0x80)
        m_pendingByte = trail;
    return kReplacementChar;
}
