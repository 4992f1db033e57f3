#pragma once

#include "markup/reader/IStreamDecoder.h"

// UTF-8 of one to three bytes. Every bad position gives one space, and a byte that broke a sequence starts
// the next character. Four-byte sequences are not decoded (a space for the lead, one for each continuation).
class MUTFDecoder : public IStreamDecoder
{
public:
    int Decode(IStreamReader& source) override;

private:
    static constexpr int kNoPendingByte = 0xFFFF;

    // The lead byte: the pending one when there is one, else one from the source; false at the end.
    bool NextLead(IStreamReader& source, int& lead);
    // A continuation byte into value; false (and a space is due) when it is missing or breaks the sequence.
    bool ReadContinuation(IStreamReader& source, int& value);

    int m_pendingByte = kNoPendingByte;
};
