#pragma once

#include "contracts/IRunTimeHub.h"
#include "net/services/MAutoTaskMan.h"
#include "net/services/MCDData.h"
#include "net/services/MClientUpdataMan.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/MWapCounter.h"
#include "shell/MFontSubmitInfo.h"
#include "shell/MLocalParseFirter.h"
#include "shell/MPageCache.h"
#include "shell/MSearchInfo.h"

#include <atomic>
#include <functional>
#include <memory>

// The runtime hub: the per-user service units of the browser and the client values the service servers
// assign (sn, dn, sd), kept in the key-value store, the registry and the run environment. It lives from the
// start broadcast to the stop broadcast and is published as the process's IRunTimeHub meanwhile.
//
// Units of their own stores are not bases here: the clipboard lists, the browsing history, the saved login
// forms and the typed-address and find-text lists publish themselves in their own service slots, and the
// media player hand-off keeps no state.
//
// Loading threads set sn, dn and sd and put pages while the UI thread reads them: the hub's own values share
// the page cache's lock (the hub lock); the store and the run environment have their own.
class MQZRunTime : public MQZDispatcher,
                   public MPageCache,
                   public MFontSubmitInfo,
                   public MSearchInfo,
                   public MLocalParseFirter,
                   public MClientUpdataMan,
                   public MCDData,
                   public MWapCounter,
                   public MAutoTaskMan,
                   public IRunTimeHub
{
public:
    // Key-value store keys.
    static constexpr const WCHAR* kSnKey = u"DSN";
    static constexpr const WCHAR* kDnKey = u"DDN";
    static constexpr const WCHAR* kSdKey = u"DSD";
    static constexpr const WCHAR* kLegacyFavoritesKey = u"FAV";
    static constexpr const WCHAR* kTypedAddressesKey = u"IUL";
    // Registry values.
    static constexpr const WCHAR* kRegistryRoot = u"Software\\TOVIX6";
    static constexpr const WCHAR* kSnValue = u"SN";
    static constexpr const WCHAR* kHomePathValue = u"HOMEPATH";

    // A hub of its own (tests, tools): its units built in order, Init run, and published until it goes.
    static std::unique_ptr<MQZRunTime> Create();
    ~MQZRunTime() override;

    // The process's hub, created on the first call (from any thread); null once DeleteInstance has run: no
    // hub is built after the stop broadcast.
    static MQZRunTime* GetInstance();
    // The start broadcast: the process's hub is created, after an earlier stop broadcast too.
    static void CreateInstance();
    // The stop broadcast: the hub is withdrawn (later users find none), stopLoads cancels every load and
    // joins its thread, and then the hub goes (the usage counters save themselves on the way).
    static void DeleteInstance(const std::function<void()>& stopLoads);

    CString GetSn() override;
    // sn, stored under "DSN", as the registry value "SN" and in the run environment.
    void SetSn(const CString& value) override;
    CString GetDn() override;
    // dn, stored under "DDN" and in the run environment.
    void SetDn(const CString& value) override;
    CString GetSd();
    // sd, stored under "DSD" and in the run environment.
    void SetSd(const CString& value) override;
    CString GetExtValue() override;
    void SetExtValue(const CString& value) override;
    CString GetMidServer() override;
    void SetMidServer(const CString& value) override;
    CString GetUploadAddress() override;
    void SetUploadAddress(const CString& value) override;
    CString GetFontInfo() override;
    void BuildFontInfo(const MFont& pageFont) override { MFontSubmitInfo::BuildFontInfo(pageFont); }
    // Through the favourites store of the personal data; nothing without one.
    void AddFavorite(const MFavoriteItem& item) override;
    MQZDispatcher* GetDispatcher() override { return this; }
    MCDData* GetContentItems() override { return this; }
    MWapCounter* GetWapCounter() override { return this; }
    MAutoTaskMan* GetTimedTasks() override { return this; }
    void PutPage(const CString& key, MQZPage* page) override { Put(key, page); }

    // While sn is held: the update check's trigger, then the content-item query's schedule.
    void TickServices() override;
    // sd, sn and dn emptied through their setters.
    void ClearSessionIds();
    // The settings page's clear: the extension value, sn, sd and dn; the legacy favourites text and the typed
    // addresses emptied in the store (the favourites stay); the browsing history cleared.
    void ClearPrivateData();
    // "ext:logout": the extension value only.
    void ClearExtValue() { SetExtValue(CString()); }

    // Set by the first-run check page once it is created in this run; never stored.
    bool IsFirstRunShown() const override { return m_firstRunShown.load(); }
    void SetFirstRunShown() override { m_firstRunShown = true; }

    // Content items: "lp_dialog" is kept for the timed tasks; every item is stored.
    bool AcceptItem(const CString& name, const CString& version, const unsigned char* data,
                    int length) override;

private:
    MQZRunTime();
    void Init();
    CString Read(const CString& field);
    void Write(CString& field, const CString& value);
    // The field takes the value, which is stored under the key and published in the run environment; under
    // the setter lock.
    void Persist(CString& field, const WCHAR* key, const WCHAR* name, const CString& value);
    static void ClearPublishedSessionIds();

    CString m_uploadAddress;
    CString m_midServer;
    CString m_extValue;
    CString m_sn;
    CString m_dn;
    CString m_sd;
    std::atomic<bool> m_firstRunShown{false};
    // One setter of sn, dn or sd at a time, so that every copy of a value ends the same; the hub lock is held
    // only for the field itself, not for the store's writes.
    zentlib::MLock m_setterLock;
};
