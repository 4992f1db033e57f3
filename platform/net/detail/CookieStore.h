#pragma once

// The process's one cookie jar, bound to the device folder it was read from: WinInet's cookie calls and its
// HTTP requests share it. Safe on any thread. Its persistent cookies live in the device folder's "cookies"
// file, saved whole after every change; expiry follows the kernel clock.

#include "platform/net/detail/CookieJar.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace tovix::net
{

class CookieStore
{
public:
    static CookieStore& Instance();

    // Stored and, when it changed what the jar keeps, saved; false when it was stored but could not be saved
    // (the jar is then as it was before).
    bool Set(const CookieUrl& url, const std::string& cookie, CookieStoreResult& result);
    // The Cookie header value for the URL (only the named cookie when name is not empty).
    std::string Get(const CookieUrl& url, const std::string& name);
    // Empties the jar and its file; false when the file could not be emptied (the jar is then as it was).
    bool Clear();

private:
    CookieStore() = default;

    void FollowDevice(std::int64_t now);
    // True when the file holds what the jar keeps.
    bool SaveIfChanged(std::int64_t now);
    std::string JarPath() const { return m_folder + "/cookies"; }

    std::mutex m_lock;
    CookieJar m_jar;
    std::string m_folder;
    std::string m_saved;
    bool m_bound = false;
};

} // namespace tovix::net
