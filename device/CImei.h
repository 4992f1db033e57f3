#pragma once

#include "platform/mfc/CString.h"
#include "platform/tapi/Tapi.h"

// Reads the radio's serial number through the telephony API: the line device named "Cellular Line" (the last
// one when several are), opened as owner, asked for its general information by the cellular extension. The
// line and the telephony application are closed when the reader dies.
class CImei
{
public:
    CImei() = default;
    CImei(const CImei&) = delete;
    CImei& operator=(const CImei&) = delete;
    virtual ~CImei();

    // The serial-number text as the radio reports it; false (out unchanged) when any step fails.
    bool ReadSerial(CString& out);

private:
    bool Initialize();
    bool FindCellularLine();
    bool OpenLine();
    bool ReadGeneralInfo(CString& out);

    CString m_serial;
    DWORD m_deviceCount = 0;
    DWORD m_apiVersion = TAPI_CURRENT_VERSION;
    HLINEAPP m_lineApp = nullptr;
    HLINE m_line = nullptr;
    DWORD m_extVersion = 0;
    LONG m_deviceId = -1;
};
