/*
 * Looks up and stores one secret per device id in the session's keyring, through libsecret
 * functions resolved at run time. Both calls first go through Secrets(), which wants a session bus
 * before it loads the library, and answer false when either is missing. They share one schema and
 * attribute, which is how a look-up finds what a store kept.
 */
#include "platform/shell/detail/SecretKeyring.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include <dlfcn.h>
#include <sys/stat.h>

namespace tovix::shell
{
namespace
{

constexpr const char* kDeviceAttribute = "device";

// Stored secrets are matched by the schema's name as well as the attribute, so changing either
// string would leave existing keys unfound. The entry with a null name ends the attribute list.
const SecretSchema& KeySchema()
{
    static const SecretSchema schema = {"org.tovix.DataKey",
                                        SECRET_SCHEMA_NONE,
                                        {{kDeviceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return schema;
}

// libsecret, loaded at its first use: linked in, it and the libraries it brings would cost every start of the
// program a millisecond and a few megabytes, while the key is asked for only when a login is sealed or
// opened.
struct Library
{
    using Lookup = gchar* (*)(const SecretSchema*, GCancellable*, GError**, ...);
    using Store = gboolean (*)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*,
                               GError**, ...);
    using Free = void (*)(gchar*);
    using FreeError = void (*)(GError*);

    Library()
    {
        // The handle is never closed, because the function pointers stay in use until the process
        // ends.
        void* handle = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        lookup = reinterpret_cast<Lookup>(::dlsym(handle, "secret_password_lookup_sync"));
        store = reinterpret_cast<Store>(::dlsym(handle, "secret_password_store_sync"));
        free = reinterpret_cast<Free>(::dlsym(handle, "secret_password_free"));
        freeError = reinterpret_cast<FreeError>(::dlsym(handle, "g_error_free"));
        // lookup doubles as the loaded flag, so one missing function makes the whole library count
        // as absent.
        if (!lookup || !store || !free || !freeError)
            lookup = nullptr;
    }
    bool IsLoaded() const { return lookup != nullptr; }
    void Forget(GError* error) const
    {
        if (error)
            freeError(error);
    }

    Lookup lookup = nullptr;
    Store store = nullptr;
    Free free = nullptr;
    FreeError freeError = nullptr;
};

// Null without a session bus or without libsecret.
const Library* Secrets()
{
    // Checked at each call and ahead of the static, so a bus that appears later is still noticed;
    // a failed load, however, is not tried again.
    if (!HasSessionBus())
        return nullptr;
    static const Library library;
    return library.IsLoaded() ? &library : nullptr;
}

} // namespace

bool HasSessionBus()
{
    // A non-empty address is enough here; only the fallback looks for an actual socket.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat found = {};
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &found) == 0 &&
           S_ISSOCK(found.st_mode);
}

bool LookupKeyringSecret(const std::string& deviceId, std::string& secret)
{
    const Library* secrets = Secrets();
    if (!secrets)
        return false;
    GError* error = nullptr;
    gchar* found =
        secrets->lookup(&KeySchema(), nullptr, &error, kDeviceAttribute, deviceId.c_str(), nullptr);
    secrets->Forget(error);
    // An error and a secret that does not exist both come back as null; secret is then left
    // unchanged.
    if (!found)
        return false;
    // Copied before libsecret's own buffer is freed; clearing the copy is up to the caller.
    secret = found;
    secrets->free(found);
    return true;
}

bool StoreKeyringSecret(const std::string& deviceId, const std::string& secret)
{
    const Library* secrets = Secrets();
    if (!secrets)
        return false;
    GError* error = nullptr;
    const gboolean stored =
        secrets->store(&KeySchema(), SECRET_COLLECTION_DEFAULT, "TOVIX saved logins key", secret.c_str(),
                       nullptr, &error, kDeviceAttribute, deviceId.c_str(), nullptr);
    secrets->Forget(error);
    return stored;
}

} // namespace tovix::shell
