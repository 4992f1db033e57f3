#pragma once

#include <atomic>

// Where a subsystem publishes the one object through which the others reach one of its services (the command
// chain, the runtime hub, the saved forms, the page widgets...): set while the object exists, read from any
// thread. Every service is published this way, whichever layer implements it.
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
