#pragma once

#include "markup/reader/MStreamDecoderRader.h"

// The reader that chooses its charset from the document: a little-endian byte-order mark (0xFF first) selects
// UTF-16, otherwise the text of the first tag (normally the XML declaration) is read as bytes and chooses the
// decoder by what it names. The bytes read to choose, up to and including the first ">", are never delivered.
class MStreamWAPAutoDecoderRader : public MStreamDecoderRader
{
public:
    explicit MStreamWAPAutoDecoderRader(IStreamReader* source);

    // -1 when the source ends before a ">" or a byte-order mark.
    int ReadChar() override;

private:
    bool SniffCharset();
};
