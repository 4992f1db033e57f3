#include "platform/tapi/Tapi.h"

#include "platform/kernel/detail/Utf8Text.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr const char* kCellularLine = "Cellular Line";

struct LineApp
{
    std::vector<std::string> lineNames; // taken from the profile when the application starts
};

struct OpenLine
{
    std::uintptr_t app;
    DWORD deviceId;
};

struct TapiState
{
    std::mutex lock;
    std::uintptr_t nextHandle = 1;
    std::map<std::uintptr_t, LineApp> apps;
    std::map<std::uintptr_t, OpenLine> lines;
};

TapiState& State()
{
    static TapiState* state = new TapiState; // used until the process ends
    return *state;
}

std::vector<std::string> ProfileLineNames()
{
    if (tovix::profile::GetString("tapi", "lines", kCellularLine).empty())
        return {};
    std::vector<std::string> names = tovix::profile::GetList("tapi", "lines");
    if (names.empty())
        names.push_back(kCellularLine);
    return names;
}

// Bytes of a string written with its zero.
DWORD StringBytes(const std::u16string& text)
{
    return text.empty() ? 0 : static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
}

// Writes a string into the variable part of a structure at *used, when it fits in total.
void PlaceString(BYTE* base, DWORD total, DWORD& used, const std::u16string& text, DWORD& size, DWORD& offset)
{
    size = 0;
    offset = 0;
    const DWORD bytes = StringBytes(text);
    if (bytes == 0 || used + bytes > total)
        return;
    std::memcpy(base + used, text.c_str(), bytes);
    size = bytes;
    offset = used;
    used += bytes;
}

LineApp* FindApp(TapiState& state, HLINEAPP lineApp)
{
    auto found = state.apps.find(reinterpret_cast<std::uintptr_t>(lineApp));
    return found == state.apps.end() ? nullptr : &found->second;
}

// The named device of an application, or an error code.
LONG FindDevice(TapiState& state, HLINEAPP lineApp, DWORD deviceId, std::string& name)
{
    const LineApp* app = FindApp(state, lineApp);
    if (!app)
        return LINEERR_INVALAPPHANDLE;
    if (deviceId >= app->lineNames.size())
        return LINEERR_BADDEVICEID;
    name = app->lineNames[deviceId];
    return 0;
}

// Runs use(state, name) under the lock on an application's device, or answers the lookup's error code.
template <class Use> LONG WithDevice(HLINEAPP lineApp, DWORD deviceId, Use use)
{
    TapiState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    std::string name;
    if (const LONG error = FindDevice(state, lineApp, deviceId, name))
        return error;
    return use(state, name);
}

} // namespace

LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE, LINECALLBACK, LPCWSTR, LPDWORD numDevs,
                      LPDWORD apiVersion, LPLINEINITIALIZEEXPARAMS params)
{
    if (!lineApp || !numDevs || !apiVersion)
        return LINEERR_INVALPOINTER;
    if (params && params->dwTotalSize < sizeof(LINEINITIALIZEEXPARAMS))
        return LINEERR_STRUCTURETOOSMALL;
    if (*apiVersion < TAPI_LOWEST_VERSION)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    TapiState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    const std::uintptr_t handle = state.nextHandle++;
    state.apps[handle].lineNames = ProfileLineNames();
    *lineApp = reinterpret_cast<HLINEAPP>(handle);
    *numDevs = static_cast<DWORD>(state.apps[handle].lineNames.size());
    if (*apiVersion > TAPI_CURRENT_VERSION)
        *apiVersion = TAPI_CURRENT_VERSION;
    if (params)
    {
        params->dwNeededSize = sizeof(LINEINITIALIZEEXPARAMS);
        params->dwUsedSize = sizeof(LINEINITIALIZEEXPARAMS);
        params->Handles.hEvent = nullptr;
    }
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiLowVersion, DWORD apiHighVersion,
                             LPDWORD apiVersion, LPLINEEXTENSIONID extensionId)
{
    if (!apiVersion || !extensionId)
        return LINEERR_INVALPOINTER;
    return WithDevice(lineApp, deviceId,
                      [&](TapiState&, const std::string&) -> LONG
                      {
                          const DWORD version =
                              apiHighVersion < TAPI_CURRENT_VERSION ? apiHighVersion : TAPI_CURRENT_VERSION;
                          if (apiLowVersion > apiHighVersion || version < apiLowVersion ||
                              version < TAPI_LOWEST_VERSION)
                              return LINEERR_INCOMPATIBLEAPIVERSION;
                          *apiVersion = version;
                          *extensionId = {};
                          return 0;
                      });
}

LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD, LPLINEDEVCAPS caps)
{
    if (!caps)
        return LINEERR_INVALPOINTER;
    if (caps->dwTotalSize < sizeof(LINEDEVCAPS))
        return LINEERR_STRUCTURETOOSMALL;
    if (apiVersion < TAPI_LOWEST_VERSION || apiVersion > TAPI_CURRENT_VERSION)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    return WithDevice(lineApp, deviceId,
                      [&](TapiState&, const std::string& name) -> LONG
                      {
                          const DWORD total = caps->dwTotalSize;
                          std::memset(caps, 0, total);
                          const std::u16string lineName = tovix::kernel::Utf8ToUtf16(name);
                          caps->dwTotalSize = total;
                          caps->dwNeededSize = sizeof(LINEDEVCAPS) + StringBytes(lineName);
                          caps->dwUsedSize = sizeof(LINEDEVCAPS);
                          caps->dwPermanentLineID = deviceId;
                          caps->dwStringFormat = STRINGFORMAT_UNICODE;
                          caps->dwNumAddresses = 1;
                          caps->dwMediaModes = LINEMEDIAMODE_DATAMODEM;
                          PlaceString(reinterpret_cast<BYTE*>(caps), total, caps->dwUsedSize, lineName,
                                      caps->dwLineNameSize, caps->dwLineNameOffset);
                          return 0;
                      });
}

LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD, DWORD_PTR,
              DWORD privileges, DWORD, const LINECALLPARAMS*)
{
    if (!line)
        return LINEERR_INVALPOINTER;
    if (apiVersion < TAPI_LOWEST_VERSION || apiVersion > TAPI_CURRENT_VERSION)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    if (privileges != LINECALLPRIVILEGE_NONE && privileges != LINECALLPRIVILEGE_OWNER)
        return LINEERR_INVALPARAM;
    return WithDevice(lineApp, deviceId,
                      [&](TapiState& state, const std::string&) -> LONG
                      {
                          const std::uintptr_t handle = state.nextHandle++;
                          state.lines[handle] = {reinterpret_cast<std::uintptr_t>(lineApp), deviceId};
                          *line = reinterpret_cast<HLINE>(handle);
                          return 0;
                      });
}

LONG lineNegotiateExtVersion(HLINEAPP lineApp, DWORD deviceId, DWORD, DWORD extLowVersion,
                             DWORD extHighVersion, LPDWORD extVersion)
{
    if (!extVersion)
        return LINEERR_INVALPOINTER;
    return WithDevice(lineApp, deviceId,
                      [&](TapiState&, const std::string& name) -> LONG
                      {
                          if (name != kCellularLine || extLowVersion > CELLTSP_EXTENSION_VERSION ||
                              extHighVersion < CELLTSP_EXTENSION_VERSION)
                              return LINEERR_INCOMPATIBLEEXTVERSION;
                          *extVersion = CELLTSP_EXTENSION_VERSION;
                          return 0;
                      });
}

LONG lineGetGeneralInfo(HLINE line, LPLINEGENERALINFO info)
{
    if (!info)
        return LINEERR_INVALPOINTER;
    if (info->dwTotalSize < sizeof(LINEGENERALINFO))
        return LINEERR_STRUCTURETOOSMALL;
    TapiState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    auto found = state.lines.find(reinterpret_cast<std::uintptr_t>(line));
    if (found == state.lines.end())
        return LINEERR_INVALLINEHANDLE;
    std::string name;
    FindDevice(state, reinterpret_cast<HLINEAPP>(found->second.app), found->second.deviceId, name);
    if (name != kCellularLine)
        return LINEERR_OPERATIONFAILED;

    const std::u16string manufacturer =
        tovix::kernel::Utf8ToUtf16(tovix::profile::GetString("device", "oem"));
    const std::u16string serial = tovix::kernel::Utf8ToUtf16(tovix::profile::GetString("device", "imei"));
    const DWORD total = info->dwTotalSize;
    std::memset(info, 0, sizeof(LINEGENERALINFO));
    info->dwTotalSize = total;
    info->dwNeededSize = sizeof(LINEGENERALINFO) + StringBytes(manufacturer) + StringBytes(serial);
    info->dwUsedSize = sizeof(LINEGENERALINFO);
    if (info->dwNeededSize > total)
        return LINEERR_STRUCTURETOOSMALL;
    BYTE* base = reinterpret_cast<BYTE*>(info);
    PlaceString(base, total, info->dwUsedSize, manufacturer, info->dwManufacturerSize,
                info->dwManufacturerOffset);
    PlaceString(base, total, info->dwUsedSize, serial, info->dwSerialNumberSize, info->dwSerialNumberOffset);
    return 0;
}

LONG lineClose(HLINE line)
{
    TapiState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.lines.erase(reinterpret_cast<std::uintptr_t>(line)) ? 0 : LINEERR_INVALLINEHANDLE;
}

LONG lineShutdown(HLINEAPP lineApp)
{
    TapiState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    const std::uintptr_t app = reinterpret_cast<std::uintptr_t>(lineApp);
    if (!state.apps.erase(app))
        return LINEERR_INVALAPPHANDLE;
    std::erase_if(state.lines, [app](const auto& entry) { return entry.second.app == app; });
    return 0;
}
