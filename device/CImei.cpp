/*
 * Runs a chain of telephony calls in which each step needs what the one before left in the
 * members: the application handle and device count, then the device index and agreed API version,
 * then the open line that the serial number is read from. The first failing step ends the chain,
 * and the destructor releases what was opened by then. The variable-sized answers land in zeroed
 * DWORD buffers, and their texts are taken out by offset and size after a bounds check.
 */
#include "device/CImei.h"

#include <cstring>
#include <vector>

namespace
{

constexpr DWORD kFirstDevCapsSize = 292;
// Sizes asked for by the telephony service beyond this are not believed.
constexpr DWORD kMaxStructureSize = 64 * 1024;

// A zeroed, DWORD-aligned buffer whose first DWORD (dwTotalSize) holds its size.
std::vector<DWORD> SizedBuffer(DWORD bytes)
{
    // Rounds up to whole DWORDs: 292 bytes give 73 elements, 293 give 74. bytes must be above 0,
    // as the first element is written unconditionally.
    std::vector<DWORD> buffer((bytes + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    buffer[0] = bytes;
    return buffer;
}

// The UTF-16 text at [offset, offset + size) of a structure of usedSize bytes, cut at its zero; empty when
// the range lies outside.
CString TextAt(const void* base, DWORD usedSize, DWORD offset, DWORD size)
{
    // The size is compared with the room left after the offset, because offset + size could wrap
    // around in a DWORD. With usedSize 300 and offset 290, a size of 10 passes and 11 does not.
    if (size == 0 || offset > usedSize || size > usedSize - offset)
        return CString();
    std::u16string text(size / sizeof(WCHAR), u'\0');
    std::memcpy(text.data(), static_cast<const BYTE*>(base) + offset, text.size() * sizeof(WCHAR));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return CString(std::move(text));
}

} // namespace

CImei::~CImei()
{
    if (m_line)
        lineClose(m_line);
    if (m_lineApp)
        lineShutdown(m_lineApp);
}

bool CImei::ReadSerial(CString& out)
{
    if (!Initialize() || !FindCellularLine() || !OpenLine() || !ReadGeneralInfo(m_serial))
        return false;
    out = m_serial;
    return true;
}

bool CImei::Initialize()
{
    LINEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = sizeof(params);
    params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
    return lineInitializeEx(&m_lineApp, nullptr, nullptr, u"TOVIX", &m_deviceCount, &m_apiVersion, &params) ==
           0;
}

bool CImei::FindCellularLine()
{
    for (DWORD device = 0; device < m_deviceCount; device++)
    {
        DWORD version = 0;
        LINEEXTENSIONID extension = {};
        if (lineNegotiateAPIVersion(m_lineApp, device, TAPI_LOWEST_VERSION, TAPI_CURRENT_VERSION, &version,
                                    &extension) != 0)
            continue;
        std::vector<DWORD> buffer = SizedBuffer(kFirstDevCapsSize);
        auto* caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
        if (lineGetDevCaps(m_lineApp, device, version, 0, caps) != 0)
            continue;
        // The call succeeds even when the buffer is too small and only reports the size it needs,
        // so the name may be missing until a second call with a buffer of that size.
        if (caps->dwNeededSize > caps->dwTotalSize)
        {
            if (caps->dwNeededSize > kMaxStructureSize)
                continue;
            buffer = SizedBuffer(caps->dwNeededSize);
            caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
            if (lineGetDevCaps(m_lineApp, device, version, 0, caps) != 0)
                continue;
        }
        const DWORD used = caps->dwUsedSize < caps->dwTotalSize ? caps->dwUsedSize : caps->dwTotalSize;
        if (TextAt(caps, used, caps->dwLineNameOffset, caps->dwLineNameSize) == u"Cellular Line")
        {
            // The version agreed with this device replaces the general one, since lineOpen is
            // given m_apiVersion together with this index.
            m_deviceId = static_cast<LONG>(device);
            m_apiVersion = version;
        }
    }
    return m_deviceId >= 0;
}

bool CImei::OpenLine()
{
    const DWORD device = static_cast<DWORD>(m_deviceId);
    if (lineOpen(m_lineApp, device, &m_line, m_apiVersion, 0, 0, LINECALLPRIVILEGE_OWNER,
                 LINEMEDIAMODE_DATAMODEM, nullptr) != 0)
    {
        // Keeps the destructor from closing a line that never opened.
        m_line = nullptr;
        return false;
    }
    // When this fails the line stays open until the destructor closes it.
    return lineNegotiateExtVersion(m_lineApp, device, m_apiVersion, CELLTSP_EXTENSION_VERSION,
                                   CELLTSP_EXTENSION_VERSION, &m_extVersion) == 0;
}

bool CImei::ReadGeneralInfo(CString& out)
{
    std::vector<DWORD> buffer = SizedBuffer(sizeof(LINEGENERALINFO));
    auto* info = reinterpret_cast<LINEGENERALINFO*>(buffer.data());
    LONG result = lineGetGeneralInfo(m_line, info);
    // Unlike the device capabilities, a short buffer is an error code here. The call is repeated
    // once, and any second error fails the read.
    if (result == LINEERR_STRUCTURETOOSMALL)
    {
        if (info->dwNeededSize <= sizeof(LINEGENERALINFO) || info->dwNeededSize > kMaxStructureSize)
            return false;
        buffer = SizedBuffer(info->dwNeededSize);
        info = reinterpret_cast<LINEGENERALINFO*>(buffer.data());
        result = lineGetGeneralInfo(m_line, info);
    }
    if (result != 0)
        return false;
    const DWORD used = info->dwUsedSize < info->dwTotalSize ? info->dwUsedSize : info->dwTotalSize;
    out = TextAt(info, used, info->dwSerialNumberOffset, info->dwSerialNumberSize);
    return true;
}
