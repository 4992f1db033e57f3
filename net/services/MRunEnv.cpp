/*
 * Holds the client's identity values in a locked name/value list and writes them into request
 * bodies as attributes. The fixed defaults are set first, then MRunEnvLoader puts the values of
 * config.ini and the device over them, on its own thread or on the caller's.
 */
#include "net/services/MRunEnv.h"

#include "base/store/MDataBase.h"
#include "base/thread/RefPtr.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "net/http/ClientIdParams.h"
#include "net/services/MRunEnvLoader.h"
#include "platform/window/SystemMetrics.h"

#include <atomic>

namespace
{

// Atomic because the loader's thread may call the clearer while another thread registers it.
std::atomic<MRunEnv::SessionIdsClearer> g_clearer{nullptr};

bool LookUpProcessEnv(const CString& name, CString& value)
{
    return MRunEnv::GetInstance().GetCopy(name, value);
}

// A screen 240 wide and 320 high gives "240x320".
CString ScreenSize()
{
    CString size;
    size.Format(u"%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return size;
}

} // namespace

MRunEnv::MRunEnv() = default;
MRunEnv::~MRunEnv() = default;

MRunEnv& MRunEnv::GetInstance()
{
    static MRunEnv* instance = new MRunEnv; // the loader thread may still use it at exit
    return *instance;
}

void MRunEnv::Set(const CString& name, const CString& value)
{
    MLockGuard guard(&m_lock);
    SetValue(name, value);
}

bool MRunEnv::GetCopy(const CString& name, CString& value) const
{
    MLockGuard guard(&m_lock);
    return GetValue(name, value);
}

NameValueList MRunEnv::GetEntries() const
{
    MLockGuard guard(&m_lock);
    // The copy is complete before the guard lets go of the lock, so later changes do not reach it.
    return NameValueList(*this);
}

const CString* MRunEnv::Find(const CString& name) const
{
    MLockGuard guard(&m_lock);
    // The base class is named because a plain Find would call this override again.
    return NameValueList::Find(name);
}

const CString* MRunEnv::FindValue(const CString& name) const
{
    return Find(name);
}

void MRunEnv::AppendAttribute(const char* attribute, const CString& key, std::string& out) const
{
    CString value;
    // A missing key adds nothing, while an empty value still adds an attribute, such as sn="". The
    // leading space separates it from what the caller has written.
    if (!GetCopy(key, value))
        return;
    out += ' ';
    out += attribute;
    out += "=\"";
    out += ToUtf8String(HtmlEscape(value, true).View());
    out += '"';
}

void MRunEnv::AppendAttributes(std::span<const Attribute> attributes, std::string& out) const
{
    for (const Attribute& attribute : attributes)
        AppendAttribute(attribute.name, attribute.key, out);
}

void MRunEnv::InitDefaults()
{
    // This must come before the loader: an "m_bid" line of config.ini replaces the default bid
    // only when it is set later.
    SetDefaults();
    zentlib::MakeRef<MRunEnvLoader>(*this)->Start();
}

void MRunEnv::InitDefaultsNow()
{
    SetDefaults();
    // NOTE: the thread's pause is no use here: it would only hold the caller (the UI thread at start-up).
    zentlib::MakeRef<MRunEnvLoader>(*this)->Load();
}

void MRunEnv::SetDefaults()
{
    Set(u"pfid", u"31");
    Set(u"ver", u"6.6.0.31");
    Set(u"bseq", u"09062715");
    Set(u"platform", u"ppc");
    Set(u"bid", u"999");
    CString storedImei;
    MDataBase::GetInstance()->ReadString(u"IEI", storedImei);
    // LoadImei compares this value with the device's IMEI and clears the session ids when they
    // differ; an empty one clears nothing.
    Set(u"imei", storedImei);
    Set(u"sn", u"");
    Set(u"ss", ScreenSize());
    // The lookup reads the process's environment, so another instance must not register it.
    if (this == &GetInstance())
        SetClientIdLookup(LookUpProcessEnv);
}

void MRunEnv::SetSessionIdsClearer(SessionIdsClearer clearer)
{
    g_clearer.store(clearer);
}

void MRunEnv::ClearSessionIds()
{
    // Read once, so that the pointer tested is the one called.
    if (const SessionIdsClearer clearer = g_clearer.load())
        clearer();
}
