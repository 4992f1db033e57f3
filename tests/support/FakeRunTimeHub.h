#pragma once

// A runtime hub for tests: it holds the sn the test gives it and is the process's hub while it exists. Header
// only: the test programs that use it link the shell services through the libraries they test.

#include "shell/services/IRunTimeHub.h"

#include <mutex>

namespace tovix::test
{

class FakeRunTimeHub : public IRunTimeHub
{
public:
    explicit FakeRunTimeHub(const CString& sn = CString()) : m_sn(sn) { SetRunTimeHub(this); }
    ~FakeRunTimeHub() override { SetRunTimeHub(nullptr); }
    FakeRunTimeHub(const FakeRunTimeHub&) = delete;
    FakeRunTimeHub& operator=(const FakeRunTimeHub&) = delete;

    CString GetSn() override
    {
        std::lock_guard guard(m_lock);
        return m_sn;
    }
    void SetSn(const CString& sn)
    {
        std::lock_guard guard(m_lock);
        m_sn = sn;
    }

private:
    std::mutex m_lock;
    CString m_sn;
};

} // namespace tovix::test
