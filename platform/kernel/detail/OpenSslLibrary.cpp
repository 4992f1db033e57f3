#include "platform/kernel/detail/OpenSslLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <string>

namespace tovix::kernel
{
namespace
{

std::optional<OpenSslLibrary> Open()
{
    // The run-time name of the major release whose headers the phone is built with; libssl brings libcrypto,
    // whose calls are found through it. Never closed: its contexts and methods live to the end of the run.
    const std::string file = "libssl.so." + std::to_string(OPENSSL_VERSION_MAJOR);
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    OpenSslLibrary library;
    bool complete = true;
#define TOVIX_OPENSSL_FIND(name)                                                                             \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    complete = complete && library.name;
    TOVIX_OPENSSL_FUNCTIONS(TOVIX_OPENSSL_FIND)
#undef TOVIX_OPENSSL_FIND
    if (!complete)
        return std::nullopt;
    // Its own clean-up at exit would free what threads still running then hold: its state lives to the end
    // of the run, as the handle does.
    library.OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return library;
}

} // namespace

const OpenSslLibrary* LoadOpenSsl()
{
    static const std::optional<OpenSslLibrary> library = Open();
    return library ? &*library : nullptr;
}

} // namespace tovix::kernel
