// The phone's names (hostent, in_addr, AF_INET) clash with the host's socket headers, so this file never
// includes them: the host's resolver is reached through HostResolver.h.
#include "platform/net/Winsock.h"

#include "platform/kernel/LastError.h"
#include "platform/net/detail/HostResolver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// One thread's answer of gethostbyname, kept until its next call.
struct ThreadHostEntry
{
    hostent entry{};
    std::string name;
    std::vector<std::uint32_t> addresses;
    std::vector<char*> addressPointers;
    char* noAliases = nullptr;
};

} // namespace

ULONG inet_addr(const char* text)
{
    std::uint32_t address = 0;
    if (!tovix::net::ParseDottedQuad(text, address))
        return INADDR_NONE;
    return address;
}

char* inet_ntoa(in_addr address)
{
    thread_local std::string text;
    text = tovix::net::FormatDottedQuad(address.s_addr);
    return text.data();
}

hostent* gethostbyname(const char* name)
{
    thread_local ThreadHostEntry answer;
    try
    {
        std::string canonical;
        std::vector<std::uint32_t> addresses = tovix::net::ResolveIPv4(name, canonical);
        if (!addresses.empty())
        {
            answer.name = canonical;
            answer.addresses = std::move(addresses);
            answer.addressPointers.clear();
            for (std::uint32_t& address : answer.addresses)
                answer.addressPointers.push_back(reinterpret_cast<char*>(&address));
            answer.addressPointers.push_back(nullptr);
            answer.entry.h_name = answer.name.data();
            answer.entry.h_aliases = &answer.noAliases;
            answer.entry.h_addrtype = AF_INET;
            answer.entry.h_length = 4;
            answer.entry.h_addr_list = answer.addressPointers.data();
            return &answer.entry;
        }
    }
    catch (...)
    {
        // out of memory: answered as a name that does not resolve
    }
    SetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
}
