#pragma once

#include "base/stream/IStreamReader.h"
#include "base/stream/MBufReader.h"
#include "platform/mfc/CString.h"

#include <memory>

// A stream over a whole file, read into memory by Open. Read answers 0 at the end, and -1 once closed or
// before a successful Open.
class MFileReader : public IStreamReader
{
public:
    MFileReader();
    ~MFileReader() override;

    int Read(unsigned char* buffer, int n) override;
    // The inner reader's skip; false before a successful Open.
    bool Skip(int n) override;
    void Close() override;

    // true when the whole file was read; false when it cannot be read or is empty.
    bool Open(const CString& path);

private:
    std::unique_ptr<MBufReader> m_reader;
    bool m_closed = false;
};
