#pragma once

#include "base/stream/IStreamReader.h"

class Ibuf;

// A reader over a byte buffer it does not own (the buffer must outlive it). Read answers -1 at the end.
class MbufStreamReader : public IStreamReader
{
public:
    explicit MbufStreamReader(const Ibuf& buffer);
    ~MbufStreamReader() override;

    int Read(unsigned char* buffer, int n) override;

private:
    int m_position = 0;
    const Ibuf& m_buffer;
};
