#pragma once

#include "base/MRefThread.h"
#include "base/RefPtr.h"

class IUINotify;
class MPageRequest;

// A loading thread: it gets a window sink and a copy of a page request, does the network work and builds the
// page on a thread of its own, and reports through the sink. The creator starts it and then releases its
// reference; the thread holds its own while it runs, and the window holds one as its pending action until
// EndAction. The page loaders and the update check are loading threads.
class ILoadBean : public zentlib::MRefThread
{
public:
    // The sink may be null (nothing is reported then); the request is copied.
    virtual void Start(IUINotify* notify, MPageRequest* request) = 0;
    // Stops the load from any thread: a blocking read of the loading thread returns, and the load ends with
    // EndAction as on every path.
    virtual void Cancel() = 0;
};

// A new proxy page loader (the maker's proxy servers, the server page format).
zentlib::RefPtr<ILoadBean> CreateProxyBean();
// A new direct page loader (origin servers, the HTTP file cache and local files).
zentlib::RefPtr<ILoadBean> CreateDirectBean();
