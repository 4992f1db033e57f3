#pragma once

#include "platform/mfc/CString.h"

// One User-Agent choice of the settings: the name shown and the text sent.
struct UserAgentProfile
{
    CString displayName;
    CString userAgent; // empty: no User-Agent line is sent

    // "User-Agent: " and the text, or an empty line for an empty text.
    static CString GetHeaderLine(const UserAgentProfile& profile);
};

constexpr int kUserAgentProfileCount = 7;

// Selects a profile; indexes of 7 and above are ignored.
void SetUaProfileIndex(int index);
int GetUaProfileIndex();
// The profile of an index (0 to 6); a negative index means the selected one (profile 0 when the selection is
// negative). Index 1 is the device's default, built on first use. Other indexes answer profile 0.
const UserAgentProfile& GetUserAgentProfile(int index);
// "<base> (compatible; MSIE 4.01; Windows CE; <platform>)" from the device's Internet settings in the
// registry; built once per run.
CString BuildDefaultUserAgent();
