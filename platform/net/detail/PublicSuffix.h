#pragma once

// The public suffix list (the system's copy through libpsl): the domains under which unrelated owners hold
// names ("com", "co.uk", "github.io"), that no cookie may be set for.

#include <string_view>

namespace tovix::net
{

// True for a public suffix; a top-level label the list does not know ("example", "localhost") is one too
// (the list's implicit "*" rule). domain is lower case, without a leading or trailing dot.
bool IsPublicSuffix(std::string_view domain);

} // namespace tovix::net
