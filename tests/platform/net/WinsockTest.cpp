/*
 * Checks address parsing, address printing and host lookup through the C-style socket calls.
 * Lookup answers come back as pointers to storage the callee keeps, so the tests copy the first
 * address out with memcpy before printing it. The last test holds one answer while a second thread
 * looks up another host.
 */
#include "platform/net/Winsock.h"

#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

TEST(Winsock, DottedQuadsOnly)
{
    struct Row
    {
        const char* text;
        ULONG address; // network byte order as the bytes a.b.c.d in memory
    };
    // The bytes 10, 1, 2, 3 in memory read as 0x0302010A on a little-endian machine. The broadcast
    // address has the same bits as INADDR_NONE, so its row cannot be told from a failed parse.
    const Row rows[] = {
        {"127.0.0.1", 0x0100007F},        {"10.1.2.3", 0x0302010A},   {"0.0.0.0", 0},
        {"255.255.255.255", INADDR_NONE}, {"256.0.0.1", INADDR_NONE}, {"1.2.3", INADDR_NONE},
        {"localhost", INADDR_NONE},       {"", INADDR_NONE},          {" 1.2.3.4", INADDR_NONE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(inet_addr(row.text), row.address);
    }
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
    EXPECT_STREQ(inet_ntoa(in_addr{0x0302010A}), "10.1.2.3");
}

TEST(Winsock, ResolvesNamesAndNumbers)
{
    for (const char* host : {"localhost", "127.0.0.1"})
    {
        SCOPED_TRACE(host);
        const hostent* entry = gethostbyname(host);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->h_addrtype, AF_INET);
        EXPECT_EQ(entry->h_length, 4);
        ASSERT_NE(entry->h_addr_list[0], nullptr);
        in_addr first{};
        std::memcpy(&first, entry->h_addr_list[0], sizeof(first));
        EXPECT_STREQ(inet_ntoa(first), "127.0.0.1");
    }
    for (const char* host : {"", static_cast<const char*>(nullptr)})
    {
        // Cleared so that a code left by an earlier call cannot satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(gethostbyname(host), nullptr);
        EXPECT_EQ(GetLastError(), WSAHOST_NOT_FOUND);
    }
}

TEST(Winsock, EachThreadKeepsItsOwnAnswer)
{
    const hostent* mine = gethostbyname("127.0.0.1");
    ASSERT_NE(mine, nullptr);
    std::string other;
    std::thread(
        [&other]
        {
            const hostent* entry = gethostbyname("127.0.0.2");
            // A failed lookup leaves other empty, and the comparison after the join reports it.
            if (entry)
            {
                in_addr address{};
                std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
                other = inet_ntoa(address);
            }
        })
        .join();
    EXPECT_EQ(other, "127.0.0.2");
    in_addr address{};
    std::memcpy(&address, mine->h_addr_list[0], sizeof(address));
    EXPECT_STREQ(inet_ntoa(address), "127.0.0.1");
}
