#pragma once

#include "base/stream/IStreamReader.h"
#include "base/stream/MBinData.h"
#include "base/stream/MRsBuf.h"

// A reader over a byte vector of its own. Read answers 0 at the end; changing the bytes rewinds it.
class MBufInputStream : public IStreamReader, public MBinData
{
public:
    MBufInputStream() = default;
    ~MBufInputStream() override;

    int Read(unsigned char* buffer, int n) override;

    bool SetData(const unsigned char* bytes, int length) override;
    bool Resize(int size) override;
    void Clear() override;

    // A view of the stream's bytes, valid while they are not changed.
    MRsBuf GetDataView() const;
    // Hands the stream's bytes to target's SetData.
    bool CopyTo(Ibuf& target) const;

private:
    int m_position = 0;
};
