#pragma once

#include "base/thread/MLock.h"

#include <string>

// The process-wide record of how requests travel, read by the HTTP sessions: through the carrier's WAP
// gateway (use set and WLAN clear: proxy mode) or directly. The carrier's default gateway and the CDMA
// carrier's gateway are settings of the device profile: [gateway] address=, cdma_address= and port= (the port
// of both); without them those of the default profile, the stand-in gateway 127.0.0.1:18008.
class WapProxySetting
{
public:
    static constexpr size_t kMaxHostLength = 15; // a dotted address

    static WapProxySetting& GetInstance();

    // The carrier's default gateway, the CDMA carrier's gateway and the gateways' port, from the profile.
    static std::string GetDefaultHost();
    static std::string GetCdmaHost();
    static int GetDefaultPort();

    bool GetUse() const;
    void SetUse(bool use);
    bool GetWlan() const;
    void SetWlan(bool wlan);
    // Use set and WLAN clear.
    bool IsProxyMode() const;

    // The gateway's address; the default gateway's until one is set.
    std::string GetHost() const;
    // Null restores the default gateway and its port; an empty text, or one longer than 15 characters,
    // changes nothing; any other is copied.
    void SetHost(const char* text);
    int GetPort() const;
    void SetPort(int port);

private:
    WapProxySetting() = default;

    mutable zentlib::MLock m_lock;
    bool m_use = false;
    bool m_wlan = false;
    std::string m_host; // empty: the default gateway
    int m_port = 0;     // 0: the default gateway's port
};
