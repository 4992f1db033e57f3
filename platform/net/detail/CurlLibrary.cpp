#include "platform/net/detail/CurlLibrary.h"

#include "platform/kernel/detail/OpenSslLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace tovix::net
{
namespace
{

// libcurl's run-time name, the same since its 7.16 release.
constexpr const char* kCurlFile = "libcurl.so.4";

std::optional<CurlLibrary> Open()
{
    // Never closed: its handles and its TLS library's state live to the end of the run.
    void* handle = dlopen(kCurlFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    CurlLibrary library;
    bool complete = true;
#define TOVIX_CURL_FIND(name)                                                                                \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    complete = complete && library.name;
    TOVIX_CURL_FUNCTIONS(TOVIX_CURL_FIND)
#undef TOVIX_CURL_FIND
    // OpenSSL starts first, so that its start, not libcurl's, settles that it keeps its state to the end.
    kernel::LoadOpenSsl();
    if (!complete || library.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return library;
}

} // namespace

const CurlLibrary* LoadCurl()
{
    static const std::optional<CurlLibrary> library = Open();
    return library ? &*library : nullptr;
}

} // namespace tovix::net
