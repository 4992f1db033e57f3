#pragma once

// A recursive lock, entered and left only through MLockGuard: the thread that holds it may take it again.

#include "platform/kernel/Kernel.h"

class MLockGuard;

namespace zentlib
{

class MLock
{
public:
    MLock();
    // A lock must not be destroyed while held or awaited.
    virtual ~MLock();
    MLock(const MLock&) = delete;
    MLock& operator=(const MLock&) = delete;

private:
    friend class ::MLockGuard;

    CRITICAL_SECTION m_section;
};

} // namespace zentlib

// Holds a lock for its own lifetime (blocking until it gets it); a null lock is neither entered nor left.
class MLockGuard
{
public:
    explicit MLockGuard(zentlib::MLock* lock);
    ~MLockGuard();
    MLockGuard(const MLockGuard&) = delete;
    MLockGuard& operator=(const MLockGuard&) = delete;

private:
    zentlib::MLock* m_lock;
};
