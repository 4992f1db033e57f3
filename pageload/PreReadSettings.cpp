/*
 * Copies the preload settings under one lock, so that the three values belong to the same moment.
 */
#include "pageload/PreReadSettings.h"

#include "base/MLock.h"
#include "base/UserSettings.h"

PreReadSettings PreReadSettings::Read()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    return PreReadSettings{settings.preloadOff == 0, settings.preloadImages != 0, settings.preloadDepth};
}
