#pragma once

// The device folder of a fuzz target that builds pages: the fuzz device with the pinned font and the UI's
// fonts set up, once. Header only.

#include "platform/gdi/detail/FontSet.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdlib>

inline void OpenFuzzPageDevice(const char* name)
{
    static const bool opened = [name]
    {
        OpenFuzzDevice(name);
        if (!tovix::profile::SetString("fonts", "files", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
            std::abort();
        tovix::gdi::ReloadFonts();
        MUIApp& app = MUIApp::GetInstance();
        app.SetupFonts();
        app.SetPageFont(MFont::Get(14, 0));
        return true;
    }();
    (void)opened;
}
