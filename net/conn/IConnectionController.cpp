/*
 * Holds one process-wide controller pointer, swapped atomically, and hands out a built-in stand-by
 * while that pointer is null.
 */
#include "net/conn/IConnectionController.h"

#include <atomic>

namespace
{

class AlwaysConnected : public IConnectionController
{
public:
    int Connect(int) override { return 1; }
    void Reset(int) override {}
};

AlwaysConnected g_alwaysConnected;
std::atomic<IConnectionController*> g_controller{nullptr};

} // namespace

IConnectionController& GetConnectionController()
{
    IConnectionController* controller = g_controller.load(std::memory_order_acquire);
    return controller ? *controller : g_alwaysConnected;
}

void SetConnectionController(IConnectionController* controller)
{
    // Release pairs with the acquire load, so a reader finds the controller's construction
    // complete.
    g_controller.store(controller, std::memory_order_release);
}
