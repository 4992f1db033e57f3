#pragma once

#include <string>

struct StatsScramble;

// The statistics body: byte i of the text XOR byte (i mod 8) of the key, then two check bytes, each the XOR
// of all the text's bytes XOR one of the two constants. Two bytes longer than the text.
std::string ScrambleStatsText(const std::string& text, const StatsScramble& scramble);
// The same with the profile's values (GetStatsScramble).
std::string ScrambleStatsText(const std::string& text);
