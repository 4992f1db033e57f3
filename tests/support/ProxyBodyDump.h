#pragma once

// A proxy page request's body as the test proxy server reads it (standins/proxybody.py): one line per
// field, so that a body's golden file has a dump written by a reader of its own.

#include <string>

namespace tovix::test
{

// The fields, one a line; "refused: reason" when the body is not well formed.
std::string ProxyBodyDump(const std::string& body);

} // namespace tovix::test
