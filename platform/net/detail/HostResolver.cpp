/*
 * Turns host names and dotted text into IPv4 addresses and back. ResolveIPv4 asks the hosts table
 * first and calls the system resolver only when the table has no entry; canonicalName is written
 * only when a name resolves.
 */
#include "platform/net/detail/HostResolver.h"

#include "platform/net/detail/HostsTable.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace tovix::net
{

namespace
{
constexpr size_t kMaxAddresses = 16;
}

bool ParseDottedQuad(const char* text, std::uint32_t& address)
{
    in_addr parsed{};
    if (!text || inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    // Written on success only: a caller's value survives text that does not parse.
    address = parsed.s_addr;
    return true;
}

std::string FormatDottedQuad(std::uint32_t address)
{
    in_addr value{};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &value, text, sizeof(text)))
        return {};
    return text;
}

std::vector<std::uint32_t> ResolveIPv4(const char* host, std::string& canonicalName)
{
    std::vector<std::uint32_t> addresses;
    if (!host || !*host)
        return addresses;
    std::uint32_t mapped = 0;
    if (LookUpHostsTable(host, mapped))
    {
        canonicalName = host;
        addresses.push_back(mapped);
        return addresses;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, as otherwise the resolver may list an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list)
        return addresses;
    // The resolver gives the canonical name in the first entry only.
    canonicalName = list->ai_canonname ? list->ai_canonname : host;
    for (const addrinfo* entry = list; entry && addresses.size() < kMaxAddresses; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET || !entry->ai_addr || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        sockaddr_in address{};
        // Copied out rather than cast, which keeps clear of alignment and aliasing rules.
        std::memcpy(&address, entry->ai_addr, sizeof(address));
        addresses.push_back(address.sin_addr.s_addr);
    }
    freeaddrinfo(list);
    return addresses;
}

} // namespace tovix::net
