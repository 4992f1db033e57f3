#pragma once

#include "platform/mfc/CString.h"

class IStreamDecoder;

// The decoder for a charset text, chosen by what the lower-cased text contains: "gb2312" or "gbk" for GB
// text, else "utf-16" for little-endian UTF-16, else UTF-8. Null only when memory runs out.
IStreamDecoder* CreateStreamDecoder(const CString& charset);
