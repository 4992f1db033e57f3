#pragma once

// A field that its owner's lock guards on its own: read and written whole under that lock, from any thread.
// The lock stays the owner's (several such fields may share it), so a read or write of the field keeps its
// order with every other hold of that lock: a thread that holds it while it changes several fields is never
// seen half-way. A field whose value goes together with another's under one hold stays a plain member.

#include "base/thread/MLock.h"

#include <utility>

namespace zentlib
{

template <class T> class MGuarded
{
public:
    // The owner's lock must outlive the field.
    explicit MGuarded(MLock& ownerLock, T value = T()) : m_lock(ownerLock), m_value(std::move(value)) {}
    MGuarded(const MGuarded&) = delete;
    MGuarded& operator=(const MGuarded&) = delete;

    // A copy of the value, made while holding the owner's lock (also from a thread that holds it already).
    T Get() const
    {
        MLockGuard guard(&m_lock);
        return m_value;
    }
    void Set(T value)
    {
        MLockGuard guard(&m_lock);
        m_value = std::move(value);
    }

private:
    MLock& m_lock;
    T m_value;
};

} // namespace zentlib
