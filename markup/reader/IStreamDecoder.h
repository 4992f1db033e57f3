#pragma once

class IStreamReader;

// Turns the bytes of one character of a charset into that character.
class IStreamDecoder
{
public:
    virtual ~IStreamDecoder() = default;
    // Reads the bytes of one character and answers it (0 to 0xFFFF), or -1 at the end of the bytes.
    virtual int Decode(IStreamReader& source) = 0;
};

// One byte from the source; false when it does not come (any answer but one byte is the end).
bool ReadDecoderByte(IStreamReader& source, int& byte);
