#pragma once

// The documents the markup tests read, shared by the test programs of every room: tests/markup/documents/,
// whose path each program gets as TOVIX_MARKUP_DOCUMENTS. What the documents become is compared with the
// golden files of each program's own folder (tests/support/Golden.h).

#include "tests/support/TempDir.h"

#include <string>

namespace tovix::test
{

// The bytes of documents/name; empty when it cannot be read.
inline std::string ReadMarkupDocument(const std::string& name)
{
    return ReadFileBytes(std::string(TOVIX_MARKUP_DOCUMENTS) + "/" + name);
}

} // namespace tovix::test
