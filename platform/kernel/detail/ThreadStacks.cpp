/*
 * Sets the process's default thread attributes once, so that threads created later without a stack
 * size of their own get kThreadStackBytes.
 */
#include "platform/kernel/detail/ThreadStacks.h"

#include <mutex>

#include <pthread.h>

namespace tovix::kernel
{

void UsePhoneThreadStacks()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       pthread_attr_t attributes;
                       if (pthread_attr_init(&attributes) != 0)
                           return;
                       // If the size is refused, the host's default simply stays in force.
                       if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0)
                           pthread_setattr_default_np(&attributes);
                       pthread_attr_destroy(&attributes);
                   });
}

} // namespace tovix::kernel
