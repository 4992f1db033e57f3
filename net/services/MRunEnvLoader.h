#pragma once

#include "base/thread/MRefThread.h"

class MRunEnv;

// The short-lived thread that completes a run environment: the "m_" lines of config.ini, the device IMEI
// (stored under "IEI") and the OEM text. It ends by itself.
class MRunEnvLoader : public zentlib::MRefThread
{
public:
    // The environment must outlive the thread.
    explicit MRunEnvLoader(MRunEnv& environment);
    ~MRunEnvLoader() override;

    // A pause that lets the start-up go first, then Load.
    int Run() override;
    // The config.ini lines, the IMEI and the OEM text read into the environment on the calling thread.
    void Load();

    // Of the first entries of config.ini, how many are looked at.
    static constexpr int kConfigEntries = 11;

private:
    void LoadConfig();
    void LoadImei();
    void LoadOemInfo();

    MRunEnv& m_environment;
};
