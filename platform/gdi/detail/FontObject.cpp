/*
 * Turns a LOGFONTW into a RealizedFont on first use and keeps it for later calls. A stock font
 * ignores its stored record and builds one from the current catalog and dpi, so after Forget the
 * next Realized picks up both anew.
 */
#include "platform/gdi/detail/FontObject.h"

#include "platform/gdi/detail/StockObjects.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>

namespace tovix::gdi
{

namespace
{

constexpr int kSystemFontHeightAt96 = 14;

// The system font's record: the default face, by name, at the system height.
LOGFONTW SystemLogFont()
{
    LOGFONTW logFont{};
    logFont.lfHeight = SystemFontHeight();
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    if (const FontFamily* family = FontCatalog::Current()->Default())
    {
        // At most LF_FACESIZE - 1 characters are copied, so the zeroed record keeps its
        // terminator.
        const std::size_t length = std::min<std::size_t>(family->name.size(), LF_FACESIZE - 1);
        std::copy_n(family->name.begin(), length, logFont.lfFaceName);
    }
    return logFont;
}

} // namespace

FontObject::FontObject(const LOGFONTW& logFont, bool stock) : GdiObject(kKind, stock), m_logFont(logFont)
{
    m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
}

LOGFONTW FontObject::LogFont() const
{
    if (IsStock())
        return SystemLogFont();
    return m_logFont;
}

std::shared_ptr<RealizedFont> FontObject::Realized()
{
    std::lock_guard lock(m_lock);
    if (!m_realized)
    {
        const LOGFONTW logFont = IsStock() ? SystemLogFont() : m_logFont;
        m_realized = std::make_shared<RealizedFont>(logFont, SystemFontHeight(), FontCatalog::Current());
    }
    return m_realized;
}

void FontObject::Forget()
{
    std::lock_guard lock(m_lock);
    // Callers that already hold the realized font keep it alive through their own pointer.
    m_realized.reset();
}

int SystemFontHeight()
{
    const int dpi = std::clamp(profile::GetInt("screen", "dpi", 96), 48, 480);
    // Adding 48 rounds to the nearest pixel: at 100 dpi, (1400 + 48) / 96 gives 15.
    return (kSystemFontHeightAt96 * dpi + 48) / 96;
}

void ForgetSystemFont()
{
    Stock().systemFont->Forget();
}

} // namespace tovix::gdi
