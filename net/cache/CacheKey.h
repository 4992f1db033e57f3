#pragma once

#include "platform/mfc/CString.h"

// The key of a URL in the HTTP cache: the FNV-1a hash (seed 0xFFFFFFFF) of the UTF-16LE bytes of the URL as
// it is requested (EncodeUrlForRequest), in the low 32 bits; the high 32 bits are 0. The index file and the
// cache's file names keep these keys, so the rule must not change.
long long CacheKeyOfUrl(const CString& url);
