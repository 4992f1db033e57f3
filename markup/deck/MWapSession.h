#pragma once

#include "base/thread/MLock.h"
#include "base/stream/NameValue.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>

class MQZPage;
class MWapCard;

// The WML variables of one site (host) for the rest of the run: setvars and the values a page's inputs had
// when a go task left it. A value that is a reference to another variable ("$name" or "$(name)") reads as
// that variable's value.
class MWapSession : public NameValueList
{
public:
    explicit MWapSession(const CString& siteKey) : m_siteKey(siteKey) {}

    // The resolved value of the first entry named exactly name; null when there is none.
    const CString* Find(const CString& name) const override;
    // The value at the index, resolved: while it begins with "$" and is at least 2 characters long, "$", "("
    // and ")" are trimmed from both ends and the rest names the variable whose value it takes.
    // NOTE: a chain that comes back to a name it has passed, or names an unset variable, reads as "".
    const CString& ValueAt(int index) const override;

    const CString& GetSiteKey() const { return m_siteKey; }

private:
    CString m_siteKey;
};

// The sessions of every site, by host. One lock serves the registry and all its sessions: loading threads
// read them while the UI thread's tasks write them. The process has one (GetInstance); tests may make their
// own.
class MWapSessionRegistry
{
public:
    MWapSessionRegistry() = default;
    MWapSessionRegistry(const MWapSessionRegistry&) = delete;
    MWapSessionRegistry& operator=(const MWapSessionRegistry&) = delete;

    // The process's registry, never emptied.
    static MWapSessionRegistry& GetInstance();
    // Held by whoever uses a session GetWapSession answered, for as long as it does.
    zentlib::MLock* GetLock() { return &m_lock; }

private:
    friend MWapSession* GetWapSession(MWapSessionRegistry& registry, const CString& url, bool create);

    zentlib::MLock m_lock;
    std::map<CString, std::unique_ptr<MWapSession>> m_sessions;
};

// The session of the URL's host; when there is none, a new empty one when create is set, else null. The
// caller holds the registry's lock.
MWapSession* GetWapSession(MWapSessionRegistry& registry, const CString& url, bool create);
// Every pair of the list goes to the session of the URL's host (made when needed): a name it has takes the
// new value, a new name is appended. Nothing for an empty list.
void SetWapVariables(MWapSessionRegistry& registry, const CString& url, const NameValueList& list);
// The text inputs and selects of the page (name and current value) become variables of the URL's host;
// nothing without a page or without such fields.
void SaveFormVariables(MWapSessionRegistry& registry, const CString& url, MQZPage* page);
// Appends every variable of the URL's host, its value resolved, to out (for the loader to put into a card);
// false, with nothing appended, when the host has no session.
bool CopyWapVariables(MWapSessionRegistry& registry, const CString& url, NameValueList& out);
// The variables of the URL's host put into the card (MWapCard::ReplaceVariable, each value resolved), then
// what is left of references removed (MWapCard::StripUnresolvedVariables), as a page is built from the card.
// A host without variables only has its references removed; no session is made for it.
void ApplyWapSession(MWapSessionRegistry& registry, const CString& url, MWapCard& card);
