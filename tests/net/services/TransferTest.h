#pragma once

// What the tests of the tunnel, the upload and the downloader share: the program's device folder, with
// requests that travel directly, and file contents that show a byte out of place.

#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ProgramDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tovix::test
{

// Bytes of a fixed pseudo-random sequence, different for each seed.
inline std::string PatternBytes(size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class TransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenProgramDevice());
        Direct();
        ResetSessionStartTick();
    }

    void TearDown() override { Direct(); }

    // The host path of a file under the phone's root folder ("My Documents/a.txt").
    static std::string Host(const std::string& underRoot)
    {
        return ProgramDevice().File("root/" + underRoot);
    }

    static void Direct()
    {
        WapProxySetting& setting = WapProxySetting::GetInstance();
        setting.SetUse(false);
        setting.SetWlan(false);
        setting.SetHost(nullptr);
    }
};

} // namespace tovix::test
