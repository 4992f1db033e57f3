#pragma once

// libcurl, loaded when WinInet first makes a request: a run that never asks for one maps none of it and of
// the twenty libraries it brings (its TLS, name, compression and directory stacks).

#include <curl/curl.h>

namespace tovix::net
{

#define TOVIX_CURL_FUNCTIONS(X)                                                                              \
    X(curl_global_init)                                                                                      \
    X(curl_easy_init)                                                                                        \
    X(curl_easy_cleanup)                                                                                     \
    X(curl_easy_setopt)                                                                                      \
    X(curl_easy_getinfo)                                                                                     \
    X(curl_easy_pause)                                                                                       \
    X(curl_multi_init)                                                                                       \
    X(curl_multi_cleanup)                                                                                    \
    X(curl_multi_add_handle)                                                                                 \
    X(curl_multi_remove_handle)                                                                              \
    X(curl_multi_perform)                                                                                    \
    X(curl_multi_info_read)                                                                                  \
    X(curl_multi_poll)                                                                                       \
    X(curl_multi_wakeup)                                                                                     \
    X(curl_slist_append)                                                                                     \
    X(curl_slist_free_all)                                                                                   \
    X(curl_url)                                                                                              \
    X(curl_url_cleanup)                                                                                      \
    X(curl_url_get)                                                                                          \
    X(curl_url_set)                                                                                          \
    X(curl_free)

// The libcurl calls WinInet makes, each by its own name.
struct CurlLibrary
{
#define TOVIX_CURL_POINTER(name) decltype(&::name) name = nullptr;
    TOVIX_CURL_FUNCTIONS(TOVIX_CURL_POINTER)
#undef TOVIX_CURL_POINTER
};

// The library, loaded and initialised on the first call and kept to the end; nullptr when it or a call is
// missing.
const CurlLibrary* LoadCurl();

} // namespace tovix::net
