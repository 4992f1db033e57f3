#include "platform/screen/detail/SdlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace tovix::screen
{
namespace
{

// SDL2's run-time name, the same for every 2.x release.
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";

std::optional<SdlLibrary> Open()
{
    // Never closed: SDL's own threads and the display server's callbacks may outlive the window.
    void* handle = dlopen(kSdlFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    SdlLibrary library;
    bool complete = true;
#define TOVIX_SDL_FIND(name)                                                                                 \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    complete = complete && library.name;
    TOVIX_SDL_FUNCTIONS(TOVIX_SDL_FIND)
#undef TOVIX_SDL_FIND
    if (!complete)
        return std::nullopt;
    return library;
}

} // namespace

const SdlLibrary* LoadSdl()
{
    static const std::optional<SdlLibrary> library = Open();
    return library ? &*library : nullptr;
}

} // namespace tovix::screen
