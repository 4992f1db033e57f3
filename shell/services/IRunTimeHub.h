#pragma once

#include "platform/mfc/CString.h"

#include <atomic>

// What the lower subsystems read of the runtime hub (MQZRunTime, built with the shell). The hub registers
// itself while it exists, between the start and stop broadcasts; its operations may be called from any
// thread.
class IRunTimeHub
{
public:
    virtual ~IRunTimeHub() = default;

    // The server-assigned client value sn; empty while none is held.
    virtual CString GetSn() = 0;
};

namespace runtime_hub_detail
{
inline std::atomic<IRunTimeHub*>& Slot()
{
    static std::atomic<IRunTimeHub*> hub{nullptr};
    return hub;
}
} // namespace runtime_hub_detail

// The hub while it exists, else null.
inline IRunTimeHub* GetRunTimeHub()
{
    return runtime_hub_detail::Slot().load(std::memory_order_acquire);
}

// Registers the hub (null when it ends); it must outlive its registration.
inline void SetRunTimeHub(IRunTimeHub* hub)
{
    runtime_hub_detail::Slot().store(hub, std::memory_order_release);
}

// The hub's sn, or empty without a hub.
inline CString GetRunTimeSn()
{
    IRunTimeHub* hub = GetRunTimeHub();
    return hub ? hub->GetSn() : CString();
}
