#pragma once

// A CString as a plain byte string for test traces and comparisons with ASCII text. Header only: the test
// programs that use it link the class library through the libraries they test.

#include "platform/mfc/CString.h"

#include <string>

namespace tovix::test
{

// Each UTF-16 unit cut to its low byte: exact for ASCII, a label only for anything else.
inline std::string Narrow(const CString& text)
{
    return std::string(text.Str().begin(), text.Str().end());
}

} // namespace tovix::test
