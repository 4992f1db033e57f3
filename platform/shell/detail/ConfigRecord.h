#pragma once

// What the shell's configuration-document processor was given (ConfigXml.h), for tests.

#include <string>
#include <vector>

namespace tovix::shell
{

// Every document given since the last call, oldest first, as given; the record is emptied.
std::vector<std::u16string> TakeConfigDocuments();

} // namespace tovix::shell
