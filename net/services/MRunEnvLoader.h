#pragma once

#include "base/MRefThread.h"

class MRunEnv;

// The short-lived thread that completes a run environment: the "m_" lines of config.ini, the device IMEI
// (stored under "IEI") and the OEM text. It ends by itself.
class MRunEnvLoader : public zentlib::MRefThread
{
public:
    // The environment must outlive the thread.
    explicit MRunEnvLoader(MRunEnv& environment);
    ~MRunEnvLoader() override;

    int Run() override;

    // Of the first entries of config.ini, how many are looked at.
    static constexpr int kConfigEntries = 11;

private:
    void LoadConfig();
    void LoadImei();
    void LoadOemInfo();

    MRunEnv& m_environment;
};
