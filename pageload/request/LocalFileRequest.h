#pragma once

#include "platform/mfc/CString.h"

class MPageRequest;

// A request the loaders read from a local file: a "file://" URL without parameters.
bool IsLocalFileGet(const MPageRequest& request);
// The request's URL without "file://"; empty when it is no file URL.
CString GetLocalPath(const MPageRequest& request);
