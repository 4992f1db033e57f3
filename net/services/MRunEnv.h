#pragma once

#include "base/thread/MLock.h"
#include "base/stream/NameValue.h"

#include <span>
#include <string>

// The client identity values that the program sends to the maker's servers (version, platform, product ids,
// screen size, IMEI, server-assigned values, "m_" lines of config.ini). Names are compared exactly; the first
// entry of a name wins. Writers and readers may be on any thread: every access takes the lock, and readers on
// other threads than the writers' take copies (GetCopy), since a value found by Find may change under them.
class MRunEnv : public NameValueList
{
public:
    // Called when the device's IMEI differs from the one the environment held: the runtime hub clears the
    // server-assigned client values.
    using SessionIdsClearer = void (*)();

    MRunEnv();
    ~MRunEnv() override;

    // The run environment of the process; it lives until the process ends.
    static MRunEnv& GetInstance();

    // Under the lock: the first entry of the name gets the value, or a new entry is appended.
    void Set(const CString& name, const CString& value);
    // Under the lock: a copy of the value; false when absent.
    bool GetCopy(const CString& name, CString& value) const;
    // Under the lock: a copy of every entry, in order.
    NameValueList GetEntries() const;
    const CString* Find(const CString& name) const override;
    const CString* FindValue(const CString& name) const override;

    // Appends ` name="value"` (the value as UTF-8, escaped for HTML with quotes) when the key exists.
    void AppendAttribute(const char* attribute, const CString& key, std::string& out) const;
    // An attribute of a request to the maker's servers and the key of its value.
    struct Attribute
    {
        const char* name;
        const WCHAR* key;
    };
    // AppendAttribute for each, in order.
    void AppendAttributes(std::span<const Attribute> attributes, std::string& out) const;

    // Sets pfid, ver, bseq, platform, bid, imei (the stored "IEI"), sn and ss, then starts the loader that
    // reads config.ini and the device identity into this environment, which must outlive it.
    void InitDefaults();
    // The same, with the loader's work done on the caller's thread before it returns and without the
    // thread's pause (for callers after which no loader may run on: a tool that ends soon, the runtime hub).
    void InitDefaultsNow();

    static void SetSessionIdsClearer(SessionIdsClearer clearer);
    // Clears the server-assigned values through the registered clearer, when there is one.
    static void ClearSessionIds();

private:
    // InitDefaults' values.
    void SetDefaults();

    mutable zentlib::MLock m_lock;
};
