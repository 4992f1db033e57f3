#pragma once

#include "base/stream/IStreamReader.h"
#include "base/stream/MBinData.h"

#include <atomic>
#include <memory>

// The body of an answer whose first bytes were read to tell what it is: those bytes come first, then the rest
// of the source, so the page reader sees the whole document and no leading tag is lost.
class SniffedBodyReader : public IStreamReader
{
public:
    SniffedBodyReader(std::unique_ptr<IStreamReader> source, const unsigned char* head, int headLength);

    int Read(unsigned char* buffer, int n) override;
    // Closes the source; the kept bytes are dropped.
    void Close() override;

private:
    std::unique_ptr<IStreamReader> m_source;
    MBinData m_head;
    int m_headRead = 0;
    std::atomic<bool> m_closed{false};
};
