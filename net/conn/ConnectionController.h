#pragma once

// The one object that brings the phone's data connection up before HTTP requests and keeps it, and that
// decides how requests travel: through the carrier's WAP gateway, directly, or over the WLAN (the WAP proxy
// setting the sessions read). It works through the Connection Manager, the entry lists of MGprsManager and
// the WLAN watcher, and asks the user through the UI thread. One instance lives for the whole run and is the
// process's controller (GetConnectionController) while it exists.
//
// Threads: Connect runs on the threads that start requests and on the first-run thread, one at a time (a
// second waits for the first); it may ask the user, so the UI thread never calls it. ReleaseIfIdle,
// SetPreferredNetwork and the settings page's calls run on the UI thread and never wait for a connect.

#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "net/conn/IConnectionController.h"
#include "net/conn/MGprsManager.h"
#include "net/conn/MNdis.h"

#include <atomic>
#include <vector>

class ConnectionController : public IConnectionController
{
public:
    static constexpr int kKindNone = 0;
    static constexpr int kKindWapProxy = 1;
    static constexpr int kKindDirect = 2;
    static constexpr int kKindWlan = 3;
    static constexpr DWORD kConnectTimeout = 30000;
    static constexpr DWORD kIdleSeconds = 30;
    static constexpr LONG kIdleCacheSeconds = 1200;

    // Registers itself as the process's controller.
    ConnectionController();
    // Releases the held connection, stops the watcher and gives the process its default controller back.
    ~ConnectionController() override;
    ConnectionController(const ConnectionController&) = delete;
    ConnectionController& operator=(const ConnectionController&) = delete;

    // The live controller, or null.
    static ConnectionController* GetInstance();

    // 0 nothing connects, 1 up already (or over the WLAN), 2 newly connected (after the first idle release,
    // only a connection found by the fallback answers 2). ask allows the fallback through mapped and
    // enumerated destinations when nothing is chosen.
    int Connect(int ask) override;
    // 0: the next connect derives the connection afresh; 1: hangs up an active RAS connection.
    void Reset(int hangUp) override;
    // Called every 3000 ms by the UI timer: after more than 30 s without a connect, the held connection is
    // released (the phone may keep the link 1200 s) and the next connect derives the connection afresh.
    void ReleaseIfIdle();

    bool IsWlanInUse() const { return m_wlanInUse != 0; }
    // The WLAN-in-use flag, here and in the WAP proxy setting.
    void SetWlanFlag(int flag);
    // The chosen network: the part of the label after its first "-" (one at the start does not count), or the
    // whole label; an empty label or "System" lets the system choose.
    void SetPreferredNetwork(const CString& label);
    // The empty choice (the system's), then each destination (the standard ones left out on a Pocket PC) as
    // its description, led by its cellular entry's carrier and "-" when one is known.
    void ListNetworkChoices(std::vector<CString>& out);
    // "CARRIER-NETWORK" for a connection through a CMNET, CMWAP, CTNET or CTWAP entry, else empty.
    void GetCarrierEntryLabel(CString& out);
    // Makes a WAP cellular entry "wap" (or "wap1" to "wap3" when another's entry has the name) with the
    // access point "CMWAP"; label gets "NETWORK-ENTRY", or the entry alone when the entry could not be made.
    bool ProvisionWapEntry(CString& label);
    // Releases the held connection at once and hangs up the RAS connection, when one is given.
    void HangUp(HRASCONN ras);

    // Seconds since the start of the month, from the UTC time.
    static DWORD GetMonthSeconds();

    int GetKind() const { return m_kind; }
    // The WLAN watcher's state: MNdis::kNotInUse, kInUse or kUndecided.
    int GetWlanState() const { return m_ndis.GetState(); }
    CString GetChosenNetwork() const;
    CString GetConnectedNetwork() const;

private:
    // A held connection that is still connected, else an active RAS or cellular connection (into info).
    bool IsConnected(HRASCONN& ras, ConnectionInfo& info);
    // Forgets the connection: the connected network, the gateway, the info.
    void ClearConnection(ConnectionInfo& info);
    // Sets the destination when nothing is up: the chosen (or connected) network, else the desktop's or the
    // default connection.
    void ChooseDestination(ConnectionInfo& info, const CString& chosen);
    // What the fallback gives when the destination did not connect.
    int ConnectOtherwise(int ask, const CString& chosen, ConnectionInfo& info);
    // Through the gateway, directly, or as the entry's proxy says.
    void DecideProxy(const ConnectionInfo& info);
    bool ConnectDestination(const GUID& destination);
    int ConnectByMapping(CString& label);
    // 1: pass the destination over; 0 or 2: use it.
    int MayUseDestination(const GUID& destination);
    // Completes the info from its network and, when that works, records the network and decides the proxy.
    void CompleteByNetwork(ConnectionInfo& info);

    void SetInfo(const ConnectionInfo& info) { m_info.Set(info); }
    void SetConnectedNetwork(const CString& network);
    void SetReconnect(BYTE reconnect);

    std::atomic<BYTE> m_wlanInUse{0};
    bool m_watcherStarted = false;
    BYTE m_reconnect = 1;
    MGprsManager m_gprs;
    MNdis m_ndis;
    DWORD m_lastConnectTime;
    // Guards the held connection, the flags, the time and the texts below; never held across a wait.
    mutable zentlib::MLock m_lock;
    // Held through a whole connect.
    zentlib::MLock m_connectLock;
    HANDLE m_connection = nullptr;
    GUID m_destination = GUID_NULL;
    BYTE m_releasedOnce = 0;
    std::atomic<int> m_kind{kKindNone};
    int m_askState = 2; // 2 not asked in this connect, 0 yes, 1 no
    zentlib::MGuarded<ConnectionInfo> m_info{m_lock};
    CString m_chosenNetwork;
    CString m_connectedNetwork;
};

// The Connection Manager's standard networks (the Internet, work, WAP and secure WAP).
bool IsStandardDestination(const GUID& destination);
// Every carrier but the direct-internet ones, "CMNET" and "CTNET".
bool IsNonDirectEntryName(const CString& carrier);
