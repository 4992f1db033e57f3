/*
 * Puts off the choice of decoder until the first character is asked for: ReadChar consumes bytes
 * until they settle a charset, keeps the resulting decoder in the base class and leaves further
 * reading to that class.
 */
#include "markup/reader/MStreamWAPAutoDecoderRader.h"

#include "markup/reader/IStreamDecoder.h"
#include "markup/reader/StreamDecoders.h"

#include <string>

MStreamWAPAutoDecoderRader::MStreamWAPAutoDecoderRader(IStreamReader* source)
    : MStreamDecoderRader(source, nullptr)
{
}

int MStreamWAPAutoDecoderRader::ReadChar()
{
    if (!m_decoder && !SniffCharset())
        return -1;
    return MStreamDecoderRader::ReadChar();
}

bool MStreamWAPAutoDecoderRader::SniffCharset()
{
    if (!m_source)
        return false;
    std::u16string collected;
    for (;;)
    {
        int byte = 0;
        if (!ReadDecoderByte(*m_source, byte))
            return false;
        if (byte == 0xFF)
        {
            // The second byte of a little-endian byte-order mark.
            ReadDecoderByte(*m_source, byte);
            collected = u"utf-16";
            break;
        }
        // Each byte becomes one 16-bit character, which is enough for the ASCII charset names that
        // CreateStreamDecoder searches for.
        collected += static_cast<char16_t>(byte);
        if (byte == '>')
            break;
    }
    m_decoder = CreateStreamDecoder(CString(std::move(collected)));
    return m_decoder != nullptr;
}
