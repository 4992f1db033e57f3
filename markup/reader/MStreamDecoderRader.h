#pragma once

#include "markup/reader/IReader.h"
#include "platform/mfc/CString.h"

class IStreamDecoder;
class IStreamReader;

// Characters of a byte source through one decoder. The reader owns the decoder; the caller keeps and deletes
// the byte source.
class MStreamDecoderRader : public IReader
{
public:
    // decoder may be null: the reader then has no characters (until a subclass installs one).
    MStreamDecoderRader(IStreamReader* source, IStreamDecoder* decoder);
    ~MStreamDecoderRader() override;
    MStreamDecoderRader(const MStreamDecoderRader&) = delete;
    MStreamDecoderRader& operator=(const MStreamDecoderRader&) = delete;

    int ReadChar() override;

protected:
    IStreamDecoder* m_decoder;
    IStreamReader* m_source;
};

// The reader for a charset name that came with an answer: "utf-8", "utf-16", "gb2312" and "gbk" (in any case,
// whole names) get their decoder at once, any other name the sniffing reader. Null only when memory runs out;
// the caller deletes the reader, then the source.
IReader* CreateCharReader(IStreamReader* source, const CString& charset);
