#pragma once

// The phone's font set, as the device profile's [fonts] section names it (see Text.h).

namespace tovix::gdi
{

// Reads the profile's [fonts] again: fonts made from now on use the new set; fonts made before keep theirs.
void ReloadFonts();

} // namespace tovix::gdi
