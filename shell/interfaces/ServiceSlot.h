#pragma once

#include <atomic>

// Where the shell registers the one object through which the lower subsystems reach one of its services
// (the command chain, the message boxes): set while the object exists, read from any thread.
template <class Service> class ServiceSlot
{
public:
    // The registered object, or null.
    static Service* Get() { return Slot().load(std::memory_order_acquire); }
    // Registers the object (null when it ends); it must outlive its registration.
    static void Set(Service* service) { Slot().store(service, std::memory_order_release); }

private:
    static std::atomic<Service*>& Slot()
    {
        static std::atomic<Service*> service{nullptr};
        return service;
    }
};
