/*
 * Decodes one element record from the stream into a reusable MQZElement. Read takes the signed
 * code byte, lets ReadAttributes loop over the tagged attributes when the code announces them,
 * then takes the text that some codes carry. A record has no length field, so payloads are
 * consumed even when their value is dropped; otherwise the next read would start in the wrong
 * place.
 */
#include "pageload/serverpage/MQZElement.h"

#include "base/stream/IStreamReader.h"

namespace
{

constexpr int kEndOfAttributes = -1;

// An integer list: its count, then at most the kept number of values (the rest are read as further tags).
bool SkipIntegerList(IStreamReader& stream)
{
    int count = 0;
    if (!stream.ReadInt(count))
        return false;
    const int kept = count < MQZElement::kMaxListValues ? count : MQZElement::kMaxListValues;
    for (int n = 0; n < kept; ++n)
    {
        int value = 0;
        if (!stream.ReadInt(value))
            return false;
    }
    return true;
}

} // namespace

bool ReadSignedByte(IStreamReader& stream, int& value)
{
    BYTE byte = 0;
    if (!stream.ReadByte(byte))
        return false;
    // The cast restores the sign: byte 0xFF becomes -1, the tag that ends an attribute list.
    value = static_cast<signed char>(byte);
    return true;
}

MQZElement::ReadResult MQZElement::Read(IStreamReader& stream)
{
    *this = MQZElement();
    if (!ReadSignedByte(stream, code))
        return ReadResult::End;
    if (code >= kAttributeOffset)
    {
        // Byte 64 is code 4 (a link) with attributes, a plain 4 the same link without them.
        // Closing codes are negative and so carry none.
        code -= kAttributeOffset;
        if (!ReadAttributes(stream))
            return ReadResult::Failed;
    }
    CString dropped;
    if (code == kTextRun && !stream.ReadUTF(text))
        return ReadResult::Failed;
    // Both 50 and -50 are followed by a text, read here just to move past it.
    const int kind = code < 0 ? -code : code;
    if ((kind == kDroppedText || kind == kDroppedTextAlso) && !stream.ReadUTF(dropped))
        return ReadResult::Failed;
    return ReadResult::Read;
}

bool MQZElement::ReadAttributes(IStreamReader& stream)
{
    for (;;)
    {
        int tag = 0;
        if (!ReadSignedByte(stream, tag))
            return false;
        if (tag == kEndOfAttributes)
            return true;
        if (!ReadAttribute(stream, tag))
            return false;
    }
}

bool MQZElement::ReadAttribute(IStreamReader& stream, int tag)
{
    if (tag < 20) // 0-19 and -2 to -128
        return SkipIntegerList(stream);
    int byteValue = 0;
    int intValue = 0;
    if (tag <= 21)
    {
        if (!ReadSignedByte(stream, byteValue))
            return false;
        b[tag - 20] = static_cast<BYTE>(byteValue);
        return true;
    }
    if (tag <= 39)
        return ReadSignedByte(stream, byteValue);
    if (tag <= 43)
    {
        // The tag itself is the value: 42 sets f[2] and no payload byte follows.
        f[tag - 40] = 1;
        return true;
    }
    if (tag <= 59)
        return true;
    if (tag <= 69)
        return stream.ReadInt(i[tag - 60]);
    if (tag <= 79)
        return stream.ReadInt(intValue);
    if (tag <= 84)
        return stream.ReadUTF(s[tag - 80]);
    return true; // 85-127 carry nothing
}
