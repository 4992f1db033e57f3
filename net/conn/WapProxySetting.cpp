/*
 * Keeps one shared, lock-guarded record of the gateway and of whether it is used. An empty host or
 * a port of 0 means "not set", and the getters then ask the device profile, with the constants
 * below as the last resort. Host and port fall back independently of each other.
 */
#include "net/conn/WapProxySetting.h"

#include "platform/profile/DeviceSettings.h"

#include <cstring>

namespace
{
// Without the profile's keys, the default profile's gateways: the stand-in's on this machine, for both
// carriers (a carrier's own lie in its network, which nothing here may reach).
constexpr const char* kDefaultGateway = "127.0.0.1";
constexpr const char* kCdmaGateway = "127.0.0.1";
constexpr int kDefaultGatewayPort = 18008;
} // namespace

WapProxySetting& WapProxySetting::GetInstance()
{
    // Never deleted, so code that runs during the process's shutdown can still use it. The
    // language makes the first initialisation safe against concurrent callers.
    static WapProxySetting* setting = new WapProxySetting; // lives until the process ends
    return *setting;
}

std::string WapProxySetting::GetDefaultHost()
{
    return GetDeviceSetting("gateway", "address", kDefaultGateway);
}

std::string WapProxySetting::GetCdmaHost()
{
    return GetDeviceSetting("gateway", "cdma_address", kCdmaGateway);
}

int WapProxySetting::GetDefaultPort()
{
    return GetDeviceSettingInt("gateway", "port", kDefaultGatewayPort);
}

bool WapProxySetting::GetUse() const
{
    MLockGuard guard(&m_lock);
    return m_use;
}

void WapProxySetting::SetUse(bool use)
{
    MLockGuard guard(&m_lock);
    m_use = use;
}

bool WapProxySetting::GetWlan() const
{
    MLockGuard guard(&m_lock);
    return m_wlan;
}

void WapProxySetting::SetWlan(bool wlan)
{
    MLockGuard guard(&m_lock);
    m_wlan = wlan;
}

bool WapProxySetting::IsProxyMode() const
{
    // Both flags are read under one lock; calling GetUse and then GetWlan would let a change slip
    // in between.
    MLockGuard guard(&m_lock);
    return m_use && !m_wlan;
}

std::string WapProxySetting::GetHost() const
{
    {
        // The inner block releases the lock before the profile is read, so other threads do not
        // wait for that lookup.
        MLockGuard guard(&m_lock);
        if (!m_host.empty())
            return m_host;
    }
    return GetDefaultHost();
}

void WapProxySetting::SetHost(const char* text)
{
    MLockGuard guard(&m_lock);
    if (!text)
    {
        // Null resets the port too, so a caller that wants its own port must set it after this
        // call.
        m_host.clear();
        m_port = 0;
        return;
    }
    const size_t length = std::strlen(text);
    // The longest dotted address, four groups of three digits with three dots, has exactly 15
    // characters and passes.
    if (length == 0 || length > kMaxHostLength)
        return;
    m_host = text;
}

int WapProxySetting::GetPort() const
{
    {
        MLockGuard guard(&m_lock);
        if (m_port != 0)
            return m_port;
    }
    return GetDefaultPort();
}

void WapProxySetting::SetPort(int port)
{
    MLockGuard guard(&m_lock);
    // Stored without a range check; 0 brings the profile's port back.
    m_port = port;
}
