#pragma once

// The connection entries of the phone: the proxy, cellular and network lists read from the Connection
// Manager's registry keys, the active cellular connection found through RAS or the Connection Manager's
// detailed status, and new WAP entries written as provisioning documents. The lists are guarded by the
// manager's lock; every call is safe from any thread.

#include "base/thread/MLock.h"
#include "net/conn/ConnectionInfo.h"
#include "net/conn/MNetWorkEntry.h"
#include "platform/conn/ConnMgr.h"
#include "platform/conn/Ras.h"

class MGprsManager : public MProxyEntry, public MGprsEntry, public MNetWorkEntry
{
public:
    // The program's own WAP network, and the one of its CMNET entries.
    static constexpr const WCHAR* kOwnWapDestId = u"{11D06580-C364-55EC-9421-6ACF34129C58}";
    static constexpr const WCHAR* kOwnNetDestId = u"{11D06580-C364-55EC-9421-6ACF34129C57}";

    static constexpr int kByCellularEntry = 1;
    static constexpr int kByNetwork = 3;

    // Looks up the detailed status in cellcore.dll and loads the lists.
    MGprsManager();
    ~MGprsManager() override;
    MGprsManager(const MGprsManager&) = delete;
    MGprsManager& operator=(const MGprsManager&) = delete;

    // Reads the three lists again.
    void Refresh();
    // kByNetwork: the network whose DestId or name is the key, with the proxy and cellular entries of its
    // DestId. kByCellularEntry: the cellular entry of the key and its network (both needed), with the proxy
    // of the network. false when what is needed is not found, and for any other mode.
    bool Fill(ConnectionInfo& info, const CString& key, int mode);
    // The active cellular connection: first an active RAS connection (not "DMA" or "USB") whose entry fills
    // the info, then the first connected cellular connection of the detailed status. false when neither.
    bool FindActiveConnection(HRASCONN& ras, ConnectionInfo& info);
    // On a Pocket PC by the first HTTP proxy entry, otherwise by the network of HKCU's ConnMgrExternalPath.
    bool FillDefault(ConnectionInfo& info);
    // The first enabled "HTTP-" proxy entry, with the cellular entry and network of its SrcId.
    bool FillByProxyPrefix(ConnectionInfo& info);
    // The network named by the GUID in "ConnMgrExternalPath" of HKCU's Internet settings.
    bool FillByExternalPath(ConnectionInfo& info);
    // The destination described by the name is the program's own WAP network.
    bool IsOwnEntry(const CString& name);
    // Writes a cellular entry of that name and access point name as a provisioning document: a dial-up one on
    // a CDMA device, a GPRS one otherwise. label gets the network name it counts as ("CTWAP", "UNINET", ...,
    // or the access point name), or stays empty when the document was refused (false).
    bool ProvisionEntry(CString& label, const CString& entryName, const CString& accessPointName);
    // Some cellular entry's carrier is "CTNET" or "CTWAP" / "UNINET" or "UNIWAP".
    bool HasCdmaEntries();
    bool HasUniEntries();

    // The provisioning documents for a GPRS and a dial-up entry.
    static CString MakeGprsDocument(const CString& entryName, const CString& destId,
                                    const CString& accessPoint);
    static CString MakeDialUpDocument(const CString& entryName, const CString& destId,
                                      const CString& userName, const CString& password);

private:
    bool HasCarrier(const WCHAR* first, const WCHAR* second);
    bool FindByDetailedStatus(ConnectionInfo& info);

    PFN_ConnMgrQueryDetailedStatus m_queryDetailedStatus = nullptr;
    HMODULE m_cellcore = nullptr;
    const CString m_internetSettingsKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    zentlib::MLock m_lock;
};
