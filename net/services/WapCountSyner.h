#pragma once

#include "base/thread/MRefThread.h"

#include <atomic>
#include <memory>
#include <string>

class MBufWriter;

// The short-lived thread that posts one scrambled statistics body to the statistics server: up to three
// attempts, each through a new session of the own client; then the body goes. Counts of a failed upload are
// not kept.
class WapCountSyner : public zentlib::MRefThread
{
public:
    static constexpr int kAttempts = 3;

    explicit WapCountSyner(const std::string& body);
    ~WapCountSyner() override;

    int Run() override;

    // Uploads made and not yet ended (their threads may still run).
    static int InFlight() { return s_inFlight.load(); }

private:
    std::unique_ptr<MBufWriter> m_body;
    static inline std::atomic<int> s_inFlight{0};
};
