#pragma once

// What the program reads of the device's profile.ini: section and key compared without case, blanks around
// the value dropped. The sections and their defaults are listed in detail/DeviceProfile.h.

#include <string>
#include <vector>

// The value, or fallback when the section or the key is missing.
std::string GetDeviceSetting(const std::string& section, const std::string& key,
                             const std::string& fallback = {});
// A decimal value; fallback when missing or not wholly a number.
int GetDeviceSettingInt(const std::string& section, const std::string& key, int fallback);
// A comma-separated list, each item trimmed, empty items dropped.
std::vector<std::string> GetDeviceSettingList(const std::string& section, const std::string& key);
