#pragma once

// A test fixture on a fresh device folder, opened before each test. Header only: the test programs that use
// it reach the device profile through the libraries they test.

#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tovix::test
{

class DeviceFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }

    // The host path of a file under the phone's root folder ("My Documents/a.txt").
    std::string Host(const std::string& underRoot) const { return m_device.File("root/" + underRoot); }

    TempDir m_device;
};

} // namespace tovix::test
