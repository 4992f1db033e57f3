#pragma once

#include "platform/mfc/CString.h"

#include <memory>

class MBufWriter;
class MPageRequest;

// The boundary of the multipart form bodies the direct road sends.
inline constexpr const WCHAR* kFormBoundary = u"----------izQ290kHh6g3Yn2IeyJCoc";

// The request's parameters as "name=value" pairs joined by "&", both percent-encoded in UTF-8.
std::unique_ptr<MBufWriter> BuildUrlEncodedBody(const MPageRequest& request);
// The parameters, then the file parts whose files open (the others are left out), each a part of a
// multipart form body with kFormBoundary; the closing boundary last.
std::unique_ptr<MBufWriter> BuildMultipartBody(const MPageRequest& request);
