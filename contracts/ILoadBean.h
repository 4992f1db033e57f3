#pragma once

#include "base/thread/MRefThread.h"
#include "base/thread/RefPtr.h"

class IUINotify;
class MPageRequest;

// A loading thread: it gets a window sink and a copy of a page request, does the network work and builds the
// page on a thread of its own, and reports through the sink. The creator starts it and then releases its
// reference; the thread holds its own while it runs, and the window holds one as its pending action until
// EndAction. The page loaders (made by pageload/road/PageLoaders.h) and the update check are loading threads.
class ILoadBean : public zentlib::MRefThread
{
public:
    // The sink may be null (nothing is reported then); the request is copied.
    virtual void Start(IUINotify* notify, MPageRequest* request) = 0;
    // Stops the load from any thread: a blocking read of the loading thread returns, and the load ends with
    // EndAction as on every path.
    virtual void Cancel() = 0;
};
