#pragma once

#include "base/stream/IStreamReader.h"

#include <memory>

class UnZip;

// The data stream over a body: plain, or inflated through the gzip inflater when switched on before the first
// read. It does not own its source. Read answers fewer bytes than asked (at last 0) at the end.
class MDataInputStream : public IStreamReader
{
public:
    explicit MDataInputStream(IStreamReader& source);
    ~MDataInputStream() override;

    // A negative n answers 0. Gzip on: inflates until n bytes are there or the inflater has no more.
    int Read(unsigned char* buffer, int n) override;
    // Reads n bytes and drops them; answers true.
    bool Skip(int n) override;

    // On: a new inflater over the source (false when there is no memory for it); off: the inflater goes.
    bool SetGzip(bool on);
    // The inflater's limit of compressed bytes; no effect while gzip is off.
    void SetLimit(int limit);
    // Compressed bytes the inflater took plus plain bytes received.
    int GetConsumed() const;
    // The inflated bytes delivered at most; the rest of a larger body is dropped (no bound unless set).
    void SetOutputLimit(long long bytes);

    // How an inflated body ended, once a read answered short.
    enum class End
    {
        Whole,  // the member's last block and trailer were read
        Cut,    // at the output limit or the input limit
        Broken, // a data error, or a source that ended before the member did
    };
    End GetEnd() const;

private:
    std::unique_ptr<UnZip> m_inflater;
    int m_plainCount = 0;
    int m_inputLimit = 0;
    long long m_outputLeft = -1; // no bound while negative
    bool m_outputProbed = false;
    bool m_outputCut = false;
    IStreamReader& m_source;
};
