/*
 * Puts the process's one cookie jar behind a lock and keeps its persistent part in step with a
 * file. Each public call takes the lock, reads the clock once and calls FollowDevice, which
 * reloads the jar when the device folder has changed, before it touches the jar. Set and Clear
 * then go through SaveIfChanged, and put back a copy of the jar when saving fails.
 */
#include "platform/net/detail/CookieStore.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceFile.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <chrono>

namespace tovix::net
{
namespace
{

constexpr size_t kMaxJarFileBytes = 16 * 1024 * 1024;

std::int64_t NowSeconds()
{
    const auto now = kernel::CurrentClock().Now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

} // namespace

CookieStore& CookieStore::Instance()
{
    static CookieStore* store = new CookieStore; // lives until the process ends
    return *store;
}

bool CookieStore::Set(const CookieUrl& url, const std::string& cookie, CookieStoreResult& result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::int64_t now = NowSeconds();
    FollowDevice(now);
    // Copied after FollowDevice, so that a failed save goes back to this device's cookies and not
    // to the last one's.
    CookieJar before = m_jar;
    result = m_jar.SetCookie(url, cookie, now);
    if (result != CookieStoreResult::Stored || SaveIfChanged(now))
        return true;
    m_jar = std::move(before);
    return false;
}

std::string CookieStore::Get(const CookieUrl& url, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::int64_t now = NowSeconds();
    FollowDevice(now);
    return m_jar.GetCookieHeader(url, now, name);
}

bool CookieStore::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::int64_t now = NowSeconds();
    FollowDevice(now);
    CookieJar before = m_jar;
    m_jar = CookieJar();
    if (SaveIfChanged(now))
        return true;
    m_jar = std::move(before);
    return false;
}

void CookieStore::FollowDevice(std::int64_t now)
{
    const std::string folder = tovix::profile::DeviceFolder();
    // m_bound tells the first call apart: an empty device folder equals the initial m_folder, yet
    // the jar has to be set up once.
    if (folder == m_folder && m_bound)
        return;
    m_folder = folder;
    m_bound = true;
    m_saved.clear();
    const bool read = !folder.empty() && tovix::profile::ReadWholeFile(JarPath(), kMaxJarFileBytes, m_saved);
    m_jar.LoadPersistent(read ? m_saved : std::string(), now);
    // No file (or none that can be read) holds what an empty jar would save: only a persistent cookie makes
    // the store write one.
    if (!read)
        m_saved = m_jar.SavePersistent(now);
}

bool CookieStore::SaveIfChanged(std::int64_t now)
{
    // Without a folder the cookies live in memory only, which counts as success.
    if (m_folder.empty())
        return true;
    std::string text = m_jar.SavePersistent(now);
    if (text == m_saved)
        return true;
    if (!tovix::profile::SaveWholeFile(JarPath(), text))
        return false;
    // Updated only after the write succeeded, so a failed save is tried again by the next change.
    m_saved = std::move(text);
    return true;
}

} // namespace tovix::net
