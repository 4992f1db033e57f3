#pragma once

#include "platform/mfc/CString.h"

#include <array>
#include <vector>

// The maker's service servers and the values the program shares with them: settings of the device profile
// (profile.ini), read at each use.
//   [servers]    dispatch=  the dispatch servers, host:port each, comma-separated, in the order they are
//   asked
//                stats=     the statistics server, host:port
//                (and proxy=, update=, upload=, tunnel=, portal=: the other maker's servers)
//   [statistics] key=       the statistics body's scrambling key, 16 hex digits
//                check=     the two check-byte constants, two hex digits each, comma-separated
// The key and the constants are shared with the statistics server; without a valid setting the built-in
// values serve (kDefaultScrambleKey, kDefaultCheckConstants).

// "http://host:port/" of each dispatch server, in order.
std::vector<CString> GetDispatchServerUrls();
// "http://host:port/?dataver=m8" of the statistics server; empty when the profile names none.
CString GetStatsServerUrl();
// "http://host:port/" of the maker's WAP portal page; empty when the profile names none.
CString GetPortalUrl();
// "http://host:port/s?e=g&ua=tovix&q=" of the search service, for a search text to follow; empty when the
// profile names none.
CString GetSearchServiceUrl();
// True for an http or https URL whose host is that of one of the maker's servers, or one of the maker's sites
// (or a host under one, IsMakerSiteUrl).
bool IsMakerServerUrl(const CString& url);

struct StatsScramble
{
    std::array<unsigned char, 8> key;
    std::array<unsigned char, 2> checkConstants;
};

constexpr std::array<unsigned char, 8> kDefaultScrambleKey = {0x3a, 0x91, 0x5c, 0xe2, 0x07, 0xb4, 0x6d, 0xf8};
constexpr std::array<unsigned char, 2> kDefaultCheckConstants = {0x5a, 0xc3};

// The scrambling values of the profile, each the built-in one when its setting is missing or malformed.
StatsScramble GetStatsScramble();
