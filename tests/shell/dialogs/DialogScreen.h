#pragma once

// The dialogs' tests on the headless screen: the pinned font on the test program's device, so that the
// controls measure their texts the same in every run.

#include "platform/gdi/detail/FontSet.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/FontFiles.h"

#include <gtest/gtest.h>

namespace tovix::test
{

inline void UseDialogFonts()
{
    ASSERT_TRUE(tovix::profile::SetString("fonts", "files", kDejaVuSans));
    ASSERT_TRUE(tovix::profile::SetString("fonts", "fallback", ""));
    tovix::gdi::ReloadFonts();
}

} // namespace tovix::test
