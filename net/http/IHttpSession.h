#pragma once

#include "base/stream/IStreamReader.h"
#include "base/stream/Ibuf.h"
#include "net/http/MHttpRequest.h"
#include "net/http/MHttpResponse.h"

#include <memory>

class INotify;

// The one way the program runs an HTTP request and reads the answer's body: Execute, then Read (or ReadAll)
// on the same session, then delete it. A session serves one request. Close may come from another thread to
// cut a transfer short. With a body the request is a POST, without one a GET.
class IHttpSession : public IStreamReader
{
public:
    IHttpSession();
    ~IHttpSession() override;

    // Runs the request; true when an answer was obtained (whatever its HTTP status). The session works on its
    // own copy of the request (or on the caller's, see the session) and fills the response, which must
    // outlive the body's reads: a body that ends broken or cut leaves its status there.
    virtual bool DoRequest(INotify* listener, MHttpRequest* request, MHttpResponse* response,
                           const Ibuf* body) = 0;
    // The frame around DoRequest: after a pause of more than 2000 ms since the last request of the process,
    // the data connection is made sure of first (status -9000 and false when there is none); the time of
    // kinds 1 to 3 goes into the response and the network statistics. False without a request or a response.
    virtual bool Execute(INotify* listener, MHttpRequest* request, MHttpResponse* response, const Ibuf* body);
};

// A session's place in the process's list of open sessions, for ClosedSessions. Each kind of session has one
// as its last member: made once the session can be closed, gone before anything its Close uses.
class SessionRosterEntry
{
public:
    // Listed; closed at once while a ClosedSessions exists.
    explicit SessionRosterEntry(IHttpSession& session);
    ~SessionRosterEntry();
    SessionRosterEntry(const SessionRosterEntry&) = delete;
    SessionRosterEntry& operator=(const SessionRosterEntry&) = delete;

private:
    IHttpSession& m_session;
};

// While one exists, no exchange goes on: every open session is closed as Close from another thread does, and
// a session made meanwhile is closed as it is made, so that its request fails at once. The exit holds one
// until every thread that may ask a server has ended, so that a server that does not answer holds none of
// them. Any thread.
class ClosedSessions
{
public:
    ClosedSessions();
    ~ClosedSessions();
    ClosedSessions(const ClosedSessions&) = delete;
    ClosedSessions& operator=(const ClosedSessions&) = delete;
};

// New sessions of either kind; null when none could be made.
std::unique_ptr<IHttpSession> CreateHttpWinNetSession();
std::unique_ptr<IHttpSession> CreateHttpConSession();

// Brings the data connection up through the connection controller: 0 none, 1 it was up, 2 newly opened (and
// then, in proxy mode, a warm-up request to the maker's WAP portal has been made).
int EnsureNetwork();

// Puts the last request 4000 ms into the past, as at program start, so that the next Execute checks the
// network.
void ResetSessionStartTick();
