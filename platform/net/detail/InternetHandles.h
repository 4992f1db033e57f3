#pragma once

// The objects behind WinInet's handles and the table that maps handles to them. A handle value counts up and
// is never given out twice; each call holds a shared owner of its object while it runs, so that a handle
// closed on another thread meanwhile is freed only once that call has returned.

#include "platform/net/WinInet.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovix::net
{

class InternetObject
{
public:
    enum class Kind
    {
        Session,
        Connection,
        Request,
    };

    InternetObject(Kind kind, DWORD_PTR context, INTERNET_STATUS_CALLBACK callback);
    virtual ~InternetObject();

    Kind GetKind() const { return m_kind; }
    HINTERNET Handle() const { return m_handle; }
    DWORD_PTR Context() const { return m_context; }
    INTERNET_STATUS_CALLBACK Callback() const { return m_callback.load(); }
    INTERNET_STATUS_CALLBACK SetCallback(INTERNET_STATUS_CALLBACK callback)
    {
        return m_callback.exchange(callback);
    }
    // Ends what runs on the object (and under it); safe on any thread.
    virtual void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }

protected:
    // Cancels children that still live.
    void CancelChildren();
    void AddChild(const std::shared_ptr<InternetObject>& child);

    std::atomic<bool> m_cancelled{false};

private:
    friend class InternetHandles;

    const Kind m_kind;
    const DWORD_PTR m_context;
    std::atomic<INTERNET_STATUS_CALLBACK> m_callback;
    HINTERNET m_handle = nullptr;
    std::mutex m_childrenLock;
    std::vector<std::weak_ptr<InternetObject>> m_children;
};

class InternetSession : public InternetObject
{
public:
    InternetSession(std::string agent, std::string proxyHost, int proxyPort);

    const std::string& Agent() const { return m_agent; }
    const std::string& ProxyHost() const { return m_proxyHost; }
    int ProxyPort() const { return m_proxyPort; }

    void Adopt(const std::shared_ptr<InternetObject>& connection) { AddChild(connection); }

private:
    const std::string m_agent;
    const std::string m_proxyHost; // empty: direct
    const int m_proxyPort;
};

class InternetConnection : public InternetObject
{
public:
    InternetConnection(std::shared_ptr<InternetSession> session, std::string host, int port,
                       DWORD_PTR context);

    const InternetSession& Session() const { return *m_session; }
    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }
    void Adopt(const std::shared_ptr<InternetObject>& request) { AddChild(request); }

private:
    const std::shared_ptr<InternetSession> m_session;
    const std::string m_host;
    const int m_port; // 0: the scheme's default
};

class InternetHandles
{
public:
    static InternetHandles& Instance();

    HINTERNET Add(const std::shared_ptr<InternetObject>& object);
    std::shared_ptr<InternetObject> Find(HINTERNET handle);
    // Takes the handle out of the table; the object lives on while a call holds it.
    std::shared_ptr<InternetObject> Remove(HINTERNET handle);

    // The object of a handle as kind T, or null with ERROR_INVALID_HANDLE (unknown) or
    // ERROR_INTERNET_INCORRECT_HANDLE_TYPE (another kind) as the last error.
    template <typename T> std::shared_ptr<T> FindAs(HINTERNET handle, InternetObject::Kind kind);

private:
    std::mutex m_lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<InternetObject>> m_objects;
    std::uintptr_t m_next = 0x1000;
};

void FailWith(DWORD error);

template <typename T> std::shared_ptr<T> InternetHandles::FindAs(HINTERNET handle, InternetObject::Kind kind)
{
    std::shared_ptr<InternetObject> object = Find(handle);
    if (!object)
    {
        FailWith(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->GetKind() != kind)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

} // namespace tovix::net
