#pragma once

#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"

class MFont;

// The description of the device's fonts that every proxy page request carries: one of the runtime hub's
// units. Built on the UI thread when the settings are applied, read by the loading threads, so the text
// has a lock of its own.
class MFontSubmitInfo
{
public:
    MFontSubmitInfo();
    virtual ~MFontSubmitInfo();

    // "1"; then ",W,I" with the widths of a CJK ideograph and of "i" in the plain fonts of the base font's
    // height less 1 up to its height plus 3; then ",1" when "iiiiiiii" and "wwwwwwww" are as wide in the base
    // font (a fixed-pitch font), else ",0".
    void BuildFontInfo(const MFont& base);
    CString GetFontInfo() { return m_fontInfo.Get(); }

private:
    zentlib::MLock m_lock;
    zentlib::MGuarded<CString> m_fontInfo{m_lock};
};
