#pragma once

#include "base/stream/IStreamReader.h"

#include <atomic>
#include <memory>

class MBinData;

// The body reader of a page load: it reads through its source (an HTTP session, which serves the body
// de-chunked and inflated, or a saved page file) and keeps a copy of every byte read, so that a page's source
// bytes are the body as it was read and a saved page opens again.
class MKeptBodyReader : public IStreamReader
{
public:
    // More is not kept: the page then has no source bytes.
    static constexpr int kMaxKeptBytes = 4 * 1024 * 1024;

    // closeFromAnyThread: the source's Close may cut a read short on another thread (an HTTP session);
    // otherwise a close only stops further reads.
    MKeptBodyReader(std::unique_ptr<IStreamReader> source, bool closeFromAnyThread);
    ~MKeptBodyReader() override;

    // -1 once closed.
    int Read(unsigned char* buffer, int n) override;
    // Callable from any thread.
    void Close() override;

    IStreamReader& Source() { return *m_source; }
    // Reads on to the end of the source (keeping what comes); true when the end came before the close and
    // everything read was kept.
    bool ReadToEnd();
    // The bytes read, when the body was read to its end and kept whole (ReadToEnd answered true); else null.
    std::unique_ptr<MBinData> TakeKeptBytes();

private:
    std::unique_ptr<IStreamReader> m_source;
    const bool m_closeFromAnyThread;
    std::atomic<bool> m_closed{false};
    std::unique_ptr<MBinData> m_kept;
    bool m_overflow = false;
    bool m_complete = false;
};
