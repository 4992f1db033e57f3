/*
 * Gives jobs that override neither method equal priority and any worker.
 */
#include "base/thread/MWork.h"

namespace zentlib
{

int MWork::Priority()
{
    return 100;
}

int MWork::WorkerIndex()
{
    return -1;
}

} // namespace zentlib
