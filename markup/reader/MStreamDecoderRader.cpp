/*
 * Joins a byte source to a charset decoder to yield characters, and chooses the reader by charset
 * name: four names get a fixed decoder, any other goes to MStreamWAPAutoDecoderRader.
 */
#include "markup/reader/MStreamDecoderRader.h"

#include "markup/reader/IStreamDecoder.h"
#include "markup/reader/MStreamWAPAutoDecoderRader.h"
#include "markup/reader/StreamDecoders.h"

#include <new>

MStreamDecoderRader::MStreamDecoderRader(IStreamReader* source, IStreamDecoder* decoder)
    : m_decoder(decoder), m_source(source)
{
}

MStreamDecoderRader::~MStreamDecoderRader()
{
    // Only the decoder is owned; the source must stay valid while characters are read.
    delete m_decoder;
}

int MStreamDecoderRader::ReadChar()
{
    if (!m_decoder || !m_source)
        return -1;
    return m_decoder->Decode(*m_source);
}

IReader* CreateCharReader(IStreamReader* source, const CString& charset)
{
    CString lower = charset;
    lower.MakeLower();
    if (lower == u"utf-8" || lower == u"utf-16" || lower == u"gb2312" || lower == u"gbk")
    {
        IStreamDecoder* decoder = CreateStreamDecoder(lower);
        if (!decoder)
            return nullptr;
        IReader* reader = new (std::nothrow) MStreamDecoderRader(source, decoder);
        // No reader was built to own the decoder, so it is freed here.
        if (!reader)
            delete decoder;
        return reader;
    }
    return new (std::nothrow) MStreamWAPAutoDecoderRader(source);
}
