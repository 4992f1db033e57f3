/*
 * Scrambles in one pass, folding the plain bytes before the key is applied, so that a reader who
 * applies the key again can check the text against the last two bytes; an empty text gives just
 * the two constants.
 */
#include "net/services/ScrambleStatsText.h"

#include "net/services/ServiceSettings.h"

std::string ScrambleStatsText(const std::string& text, const StatsScramble& scramble)
{
    std::string body;
    body.reserve(text.size() + 2);
    unsigned char folded = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        folded ^= byte;
        body += static_cast<char>(byte ^ scramble.key[i % scramble.key.size()]);
    }
    body += static_cast<char>(folded ^ scramble.checkConstants[0]);
    body += static_cast<char>(folded ^ scramble.checkConstants[1]);
    return body;
}

std::string ScrambleStatsText(const std::string& text)
{
    return ScrambleStatsText(text, GetStatsScramble());
}
