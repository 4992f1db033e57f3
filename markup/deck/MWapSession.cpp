/*
 * Keeps WML variables per host as the raw text they were set with and follows "$" references only
 * when a value is read, so a later change to a variable shows through every value that names it.
 * Writes go through SetWapVariables, also for the fields SaveFormVariables gathers.
 * CopyWapVariables takes resolved values out under the registry's lock, which lets ApplyWapSession
 * edit the card after the lock is released.
 */
#include "markup/deck/MWapSession.h"

#include "markup/deck/MWapDeck.h"

#include "net/http/MURL.h"
#include "render/page/MControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"

#include <set>

namespace
{

const CString& SharedEmpty()
{
    // Static because callers hand out references and pointers to it.
    static const CString empty;
    return empty;
}

CString HostOf(const CString& url)
{
    return MURL(url).GetHost();
}

} // namespace

const CString* MWapSession::Find(const CString& name) const
{
    for (int i = 0; i < GetCount(); i++)
        if (NameAt(i) == name)
            return &ValueAt(i);
    return nullptr;
}

const CString& MWapSession::ValueAt(int index) const
{
    const CString* value = &NameValueList::ValueAt(index);
    // Starts with the entry's own name: with a = "$(b)" and b = "$a", reading a goes to b, meets a
    // again and gives "".
    std::set<CString> visited{NameAt(index)};
    while (value->GetLength() >= 2 && (*value)[0] == u'$')
    {
        CString name = *value;
        name.Trim(u"$()");
        if (!visited.insert(name).second)
            return SharedEmpty();
        // The base Find is named explicitly: this class's own would re-enter ValueAt with a fresh
        // visited set, and a cycle would recurse without end.
        value = NameValueList::Find(name);
        if (!value)
            return SharedEmpty();
    }
    return *value;
}

MWapSessionRegistry& MWapSessionRegistry::GetInstance()
{
    static MWapSessionRegistry* const registry = new MWapSessionRegistry();
    return *registry;
}

MWapSession* GetWapSession(MWapSessionRegistry& registry, const CString& url, bool create)
{
    const CString host = HostOf(url);
    const auto found = registry.m_sessions.find(host);
    if (found != registry.m_sessions.end())
        return found->second.get();
    if (!create)
        return nullptr;
    return registry.m_sessions.emplace(host, std::make_unique<MWapSession>(host)).first->second.get();
}

void SetWapVariables(MWapSessionRegistry& registry, const CString& url, const NameValueList& list)
{
    if (list.GetCount() == 0)
        return;
    MLockGuard guard(registry.GetLock());
    GetWapSession(registry, url, true)->SetValues(list);
}

void SaveFormVariables(MWapSessionRegistry& registry, const CString& url, MQZPage* page)
{
    if (!page)
        return;
    // Gathered before SetWapVariables takes the lock, so the page is not walked under it.
    NameValueList values;
    int index = -1;
    while (MControl* control = page->NextControlOfKind(index, -1, true))
    {
        const MHtmlControl* field = control->GetField();
        const int kind = control->GetKind();
        if (field && (kind == MControl::kTextInput || kind == MControl::kSelect))
            values.SetValue(field->GetName(), field->GetValue());
    }
    SetWapVariables(registry, url, values);
}

bool CopyWapVariables(MWapSessionRegistry& registry, const CString& url, NameValueList& out)
{
    MLockGuard guard(registry.GetLock());
    const MWapSession* session = GetWapSession(registry, url, false);
    if (!session)
        return false;
    for (int i = 0; i < session->GetCount(); i++)
        out.Add(session->NameAt(i), session->ValueAt(i));
    return true;
}

void ApplyWapSession(MWapSessionRegistry& registry, const CString& url, MWapCard& card)
{
    NameValueList variables;
    CopyWapVariables(registry, url, variables);
    for (int i = 0; i < variables.GetCount(); i++)
        card.ReplaceVariable(variables.NameAt(i), variables.GetAt(i).value);
    // Must come last, since stripping first would remove the references the loop fills in.
    card.StripUnresolvedVariables();
}
