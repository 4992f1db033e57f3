/*
 * Copies the settings out by value, so callers use them without the lock; preloadOff is inverted
 * into on.
 */
#include "pageload/request/PreReadSettings.h"

#include "base/thread/MLock.h"
#include "base/store/UserSettings.h"

PreReadSettings PreReadSettings::Read()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    return PreReadSettings{settings.preloadOff == 0, settings.preloadImages != 0, settings.preloadDepth};
}
