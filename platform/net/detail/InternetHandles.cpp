/*
 * Links sessions, connections and requests into a tree and hands out the handles that stand for
 * them. A child holds a shared owner of its parent, while a parent keeps only weak references to
 * its children, so lifetime runs upward and cancelling runs downward without an ownership cycle.
 * The handle table holds a shared owner of each object until Remove, and one lock guards both the
 * table and the counter for new values.
 */
#include "platform/net/detail/InternetHandles.h"

#include "platform/kernel/LastError.h"

namespace tovix::net
{

void FailWith(DWORD error)
{
    SetLastError(error);
}

InternetObject::InternetObject(Kind kind, DWORD_PTR context, INTERNET_STATUS_CALLBACK callback)
    : m_kind(kind), m_context(context), m_callback(callback)
{
}

InternetObject::~InternetObject() = default;

void InternetObject::Cancel()
{
    m_cancelled = true;
    CancelChildren();
}

// Each call first sweeps out entries whose objects are gone, so a long-lived parent does not
// collect dead ones.
void InternetObject::AddChild(const std::shared_ptr<InternetObject>& child)
{
    std::lock_guard guard(m_childrenLock);
    std::erase_if(m_children, [](const std::weak_ptr<InternetObject>& entry) { return entry.expired(); });
    m_children.push_back(child);
}

void InternetObject::CancelChildren()
{
    // The shared owners keep the children alive while Cancel runs on them, after m_childrenLock
    // has been released.
    std::vector<std::shared_ptr<InternetObject>> live;
    {
        std::lock_guard guard(m_childrenLock);
        for (const std::weak_ptr<InternetObject>& entry : m_children)
        {
            if (std::shared_ptr<InternetObject> child = entry.lock())
                live.push_back(std::move(child));
        }
    }
    for (const std::shared_ptr<InternetObject>& child : live)
        child->Cancel();
}

InternetSession::InternetSession(std::string agent, std::string proxyHost, int proxyPort)
    : InternetObject(Kind::Session, 0, nullptr), m_agent(std::move(agent)), m_proxyHost(std::move(proxyHost)),
      m_proxyPort(proxyPort)
{
}

// The base is initialised before the members, so session is still set when its callback is read
// and is moved from only afterwards.
InternetConnection::InternetConnection(std::shared_ptr<InternetSession> session, std::string host, int port,
                                       DWORD_PTR context)
    : InternetObject(Kind::Connection, context, session->Callback()), m_session(std::move(session)),
      m_host(std::move(host)), m_port(port)
{
}

InternetHandles& InternetHandles::Instance()
{
    static InternetHandles* handles = new InternetHandles; // lives until the process ends
    return *handles;
}

HINTERNET InternetHandles::Add(const std::shared_ptr<InternetObject>& object)
{
    std::lock_guard guard(m_lock);
    const std::uintptr_t value = m_next++;
    object->m_handle = reinterpret_cast<HINTERNET>(value);
    m_objects.emplace(value, object);
    return object->m_handle;
}

std::shared_ptr<InternetObject> InternetHandles::Find(HINTERNET handle)
{
    std::lock_guard guard(m_lock);
    const auto found = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == m_objects.end() ? nullptr : found->second;
}

std::shared_ptr<InternetObject> InternetHandles::Remove(HINTERNET handle)
{
    std::lock_guard guard(m_lock);
    const auto found = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == m_objects.end())
        return nullptr;
    // Ownership moves to the caller, so a last release runs the destructor outside m_lock.
    std::shared_ptr<InternetObject> object = std::move(found->second);
    m_objects.erase(found);
    return object;
}

} // namespace tovix::net
