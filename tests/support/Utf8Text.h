#pragma once

// A CString as UTF-8 for test traces and comparisons. Header only: the test programs that use it link the
// foundation library through the libraries they test.

#include "base/text/TextConversion.h"

#include <string>

namespace tovix::test
{

inline std::string Utf8(const CString& text)
{
    return ToUtf8String(text);
}

} // namespace tovix::test
