/*
 * Passes setting reads on to tovix::profile unchanged, through global functions that keep its
 * detail header out of their own; parsing and fallback handling happen there.
 */
#include "platform/profile/DeviceSettings.h"

#include "platform/profile/detail/DeviceProfile.h"

std::string GetDeviceSetting(const std::string& section, const std::string& key, const std::string& fallback)
{
    return tovix::profile::GetString(section, key, fallback);
}

int GetDeviceSettingInt(const std::string& section, const std::string& key, int fallback)
{
    return tovix::profile::GetInt(section, key, fallback);
}

std::vector<std::string> GetDeviceSettingList(const std::string& section, const std::string& key)
{
    return tovix::profile::GetList(section, key);
}
