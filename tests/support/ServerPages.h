#pragma once

// The server pages of tests/peers/serverpages.py, made by its encoder when a test first asks for one, by name
// ("text-links", "images", ...): an answer body, a local page or a content-item file, as the catalogue says.

#include <string>

namespace tovix::test
{

// The page's bytes; empty when the encoder could not run or has no such page (the test then fails).
std::string ServerPageBytes(const std::string& name);

} // namespace tovix::test
