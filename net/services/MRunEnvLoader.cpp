#include "net/services/MRunEnvLoader.h"

#include "base/store/MDataBase.h"
#include "base/text/TextSearch.h"
#include "device/DeviceInfo.h"
#include "net/services/MRunEnv.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>

MRunEnvLoader::MRunEnvLoader(MRunEnv& environment) : m_environment(environment) {}

MRunEnvLoader::~MRunEnvLoader() = default;

int MRunEnvLoader::Run()
{
    Sleep(100);
    Load();
    return 0;
}

void MRunEnvLoader::Load()
{
    LoadConfig();
    LoadImei();
    LoadOemInfo();
}

void MRunEnvLoader::LoadConfig()
{
    NameValueList config;
    if (!config.LoadTextFile(GetProgramDir() + u"\\config.ini", u"="))
        return;
    const int count = std::min(config.GetCount(), kConfigEntries);
    for (int i = 0; i < count; ++i)
    {
        const NameValue& entry = config.GetAt(i);
        // NOTE: a bare "m_" names nothing and sets nothing.
        if (StartsWith(entry.name, u"m_") && entry.name.GetLength() > 2)
            m_environment.Set(entry.name.Mid(2), entry.value);
    }
}

void MRunEnvLoader::LoadImei()
{
    CString imei;
    GetImei(imei);
    // NOTE: a radio that cannot tell its IMEI changes nothing, so the stored IMEI and the server-assigned
    // values survive a run without one.
    if (imei.IsEmpty())
        return;
    CString known;
    if (m_environment.GetCopy(u"imei", known) && !known.IsEmpty() && known != imei)
        MRunEnv::ClearSessionIds();
    m_environment.Set(u"imei", imei);
    MDataBase::GetInstance()->WriteString(u"IEI", imei);
}

void MRunEnvLoader::LoadOemInfo()
{
    CString oem;
    GetOemInfo(oem);
    if (!oem.IsEmpty())
        m_environment.Set(u"oem", oem);
}
