#pragma once

#include "base/thread/RefPtr.h"
#include "contracts/ILoadBean.h"

// A new proxy page loader (the maker's proxy servers, the server page format).
zentlib::RefPtr<ILoadBean> CreateProxyBean();
// A new direct page loader (origin servers, the HTTP file cache and local files).
zentlib::RefPtr<ILoadBean> CreateDirectBean();
