#pragma once

#include "platform/mfc/CString.h"

// What failed, in the user's words, for a transport status of MHttpResponse.h (HTTP_STATUS_...); empty for
// any other status, HTTP statuses included.
CString TransportStatusText(int status);
