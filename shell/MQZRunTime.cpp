/*
 * Keeps the program's one hub of session values, which other code reaches through GetInstance or
 * the service slot. Init fills the values from the store; later changes go through the setters,
 * and those for sn, sd and dn also pass them on to the store and the run environment. Two locks
 * split the work: the hub lock covers a single field access, the setter lock a whole update.
 * DeleteInstance ends the hub's life and blocks a new one until CreateInstance is called.
 */
#include "shell/MQZRunTime.h"

#include "base/store/MDataBase.h"
#include "base/store/MRegEditer.h"
#include "contracts/IFavoriteStore.h"
#include "contracts/MHistoryInfoList.h"
#include "device/DeviceInfo.h"
#include "net/services/MRunEnv.h"

namespace
{

zentlib::MLock& InstanceLock()
{
    static zentlib::MLock lock;
    return lock;
}

// Under InstanceLock.
std::unique_ptr<MQZRunTime> g_instance;
// Set by DeleteInstance so that a late GetInstance returns null instead of building a second hub.
bool g_stopped = false;

} // namespace

MQZRunTime::MQZRunTime()
{
    // Both registrations happen before Init runs, because reading the device identity there may
    // already call the clearer, which looks the hub up in the slot.
    MRunEnv::SetSessionIdsClearer(&MQZRunTime::ClearPublishedSessionIds);
    ServiceSlot<IRunTimeHub>::Set(this);
}

MQZRunTime::~MQZRunTime()
{
    // The slot is emptied only if it still holds this hub, so another one published meanwhile
    // stays.
    if (ServiceSlot<IRunTimeHub>::Get() == this)
        ServiceSlot<IRunTimeHub>::Set(nullptr);
    MRunEnv::SetSessionIdsClearer(nullptr);
}

std::unique_ptr<MQZRunTime> MQZRunTime::Create()
{
    std::unique_ptr<MQZRunTime> hub(new MQZRunTime());
    hub->Init();
    return hub;
}

// Creates the hub on first use, with the instance lock held through Init, so other threads wait
// for a finished hub. Callers must expect null after DeleteInstance.
MQZRunTime* MQZRunTime::GetInstance()
{
    MLockGuard guard(&InstanceLock());
    if (!g_instance && !g_stopped)
        g_instance = Create();
    return g_instance.get();
}

void MQZRunTime::CreateInstance()
{
    {
        // The inner scope releases the lock before GetInstance takes it again.
        MLockGuard guard(&InstanceLock());
        g_stopped = false;
    }
    GetInstance();
}

void MQZRunTime::DeleteInstance(const std::function<void()>& stopLoads)
{
    std::unique_ptr<MQZRunTime> hub;
    {
        MLockGuard guard(&InstanceLock());
        g_stopped = true;
        // The hub is moved out under the lock but destroyed at the end of the function, after
        // stopLoads. The callback runs without the lock, so a load calling GetInstance meanwhile
        // gets null rather than blocking on it.
        hub = std::move(g_instance);
    }
    ServiceSlot<IRunTimeHub>::Set(nullptr);
    // NOTE: the loads that may still hold the hub end before it goes.
    if (stopLoads)
        stopLoads();
}

void MQZRunTime::Init()
{
    // NOTE: the device identity is read on this thread, so that a changed one clears the stored client
    // values before they are taken below, and no loader thread outlives the hub.
    MRunEnv& environment = MRunEnv::GetInstance();
    environment.InitDefaultsNow();
    IDB& store = *MDataBase::GetInstance();
    CString value;
    // A value just read needs no writing back, so sn and sd go only to the field and the
    // environment. A missing key leaves the field empty.
    if (store.ReadString(kSnKey, value))
    {
        Write(m_sn, value);
        environment.Set(u"sn", value);
    }
    if (store.ReadString(kSdKey, value))
    {
        Write(m_sd, value);
        environment.Set(u"sd", value);
    }
    if (store.ReadString(kDnKey, value))
        SetDn(value);
    // Asks the field, since the local value may by now hold sd or dn. Without a stored sn this
    // writes an empty text.
    MDataBase::GetInstance()->GetRegEditer()->SetString(kSnValue, GetSn());
    MRegEditer root;
    if (root.Open(kRegistryRoot, HKEY_LOCAL_MACHINE))
        root.SetString(kHomePathValue, GetProgramDir());
    LoadDispatchServers();
    SetFolder(GetProgramDir() + u"\\CDDATA\\");
    LoadStartSearch(*this);
}

// The copy is made while the lock is held, so the caller's text does not change with a later
// Write.
CString MQZRunTime::Read(const CString& field)
{
    MLockGuard guard(HubLock());
    return field;
}

void MQZRunTime::Write(CString& field, const CString& value)
{
    MLockGuard guard(HubLock());
    field = value;
}

// The hub lock covers only the field. The setters hold the setter lock around this call, so two
// concurrent updates cannot leave the field, store and environment with different values.
void MQZRunTime::Persist(CString& field, const WCHAR* key, const WCHAR* name, const CString& value)
{
    Write(field, value);
    MDataBase::GetInstance()->WriteString(key, value);
    MRunEnv::GetInstance().Set(name, value);
}

CString MQZRunTime::GetSn()
{
    return Read(m_sn);
}

void MQZRunTime::SetSn(const CString& value)
{
    MLockGuard guard(&m_setterLock);
    Persist(m_sn, kSnKey, u"sn", value);
    MDataBase::GetInstance()->GetRegEditer()->SetString(kSnValue, value);
}

CString MQZRunTime::GetDn()
{
    return Read(m_dn);
}

void MQZRunTime::SetDn(const CString& value)
{
    MLockGuard guard(&m_setterLock);
    Persist(m_dn, kDnKey, u"dn", value);
}

CString MQZRunTime::GetSd()
{
    return Read(m_sd);
}

void MQZRunTime::SetSd(const CString& value)
{
    MLockGuard guard(&m_setterLock);
    Persist(m_sd, kSdKey, u"sd", value);
}

CString MQZRunTime::GetExtValue()
{
    return Read(m_extValue);
}

void MQZRunTime::SetExtValue(const CString& value)
{
    Write(m_extValue, value);
}

CString MQZRunTime::GetMidServer()
{
    return Read(m_midServer);
}

void MQZRunTime::SetMidServer(const CString& value)
{
    Write(m_midServer, value);
}

CString MQZRunTime::GetUploadAddress()
{
    return Read(m_uploadAddress);
}

void MQZRunTime::SetUploadAddress(const CString& value)
{
    Write(m_uploadAddress, value);
}

CString MQZRunTime::GetFontInfo()
{
    return MFontSubmitInfo::GetFontInfo();
}

void MQZRunTime::AddFavorite(const MFavoriteItem& item)
{
    if (IFavoriteStore* favorites = ServiceSlot<IFavoriteStore>::Get())
        favorites->AddFavorite(item);
}

void MQZRunTime::TickServices()
{
    // Without an sn neither the update check nor the query starts; after a clear, both pause until
    // a new sn is set.
    if (GetSn().IsEmpty())
        return;
    MClientUpdataMan::CheckForUpdate();
    ScheduleQuery();
}

void MQZRunTime::ClearSessionIds()
{
    // Empty texts overwrite the stored values too, so the next Init does not bring the old ones
    // back.
    SetSd(CString());
    SetSn(CString());
    SetDn(CString());
}

void MQZRunTime::ClearPrivateData()
{
    ClearExtValue();
    SetSn(CString());
    SetSd(CString());
    SetDn(CString());
    IDB& store = *MDataBase::GetInstance();
    // NOTE: only the legacy text is blanked: the favourites under "FAVX" are the user's own list, not traces
    // of browsing.
    store.WriteString(kLegacyFavoritesKey, CString());
    store.WriteString(kTypedAddressesKey, CString());
    if (MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get())
        history->Clear();
}

bool MQZRunTime::AcceptItem(const CString& name, const CString& version, const unsigned char* data,
                            int length)
{
    if (name == kDialogItem)
        AddDialogTask(name, version, data, length);
    // Items of other names are accepted as well, without being used.
    return true;
}

void MQZRunTime::ClearPublishedSessionIds()
{
    // Uses the slot and not GetInstance, whose lock is already held when this is called during
    // Init. An empty slot or another kind of hub makes the cast null, and nothing is cleared.
    if (auto* hub = dynamic_cast<MQZRunTime*>(ServiceSlot<IRunTimeHub>::Get()))
        hub->ClearSessionIds();
}
