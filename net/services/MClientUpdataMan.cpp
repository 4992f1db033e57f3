/*
 * Decides when an automatic check is due and starts it, while GetUpdateUrl supplies the address
 * the loader then reads; a refusal leaves the stored day as it was, so the next call tries again.
 */
#include "net/services/MClientUpdataMan.h"

#include "base/text/CoarseTime.h"
#include "base/store/MDataBase.h"
#include "base/thread/RefPtr.h"
#include "base/store/UserSettings.h"
#include "contracts/IRunTimeHub.h"
#include "net/services/MCDData.h"
#include "net/services/MClientUpdataLoader.h"
#include "net/services/MQZDispatcher.h"

#include <cstdlib>

bool MClientUpdataMan::CheckForUpdate()
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    if (!hub || hub->GetSn().IsEmpty())
        return false;
    MCDData* items = hub->GetContentItems();
    if (items && items->IsExchangeBusy())
        return false;
    UserSettings& settings = *UserSettings::GetInstance();
    const int today = ApproxDayNumber();
    {
        // The absolute difference keeps a stored day in the future from blocking checks: with an
        // interval of 7 and today 100, a stored 98 waits, while a stored 110 starts a check and is
        // replaced.
        MLockGuard guard(settings.Lock());
        // NOTE: the stored day may be any number: the difference is taken wide enough for any two.
        if (std::llabs(static_cast<long long>(today) - settings.lastUpdateDay) < settings.updateInterval)
            return false;
    }
    settings.SetLastUpdateDay(today);
    settings.Save();
    StartAutoCheck();
    return true;
}

void MClientUpdataMan::StartAutoCheck()
{
    zentlib::MakeRef<MClientUpdataLoader>(MClientUpdataLoader::kProductTovix, true)->Start(nullptr, nullptr);
}

CString MClientUpdataMan::GetUpdateUrl()
{
    CString url;
    MDataBase::GetInstance()->ReadString(MQZDispatcher::kUpdateUrlKey, url);
    return url;
}
