#pragma once

// A font handle's object: the LOGFONTW it was made from, made real (faces opened, sized) when first measured
// or drawn.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/detail/GdiObject.h"
#include "platform/gdi/detail/RealizedFont.h"

#include <memory>
#include <mutex>

namespace tovix::gdi
{

class FontObject : public GdiObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::Font;

    FontObject(const LOGFONTW& logFont, bool stock);

    // The record as GetObjectW reports it.
    LOGFONTW LogFont() const;
    // Any thread.
    std::shared_ptr<RealizedFont> Realized();
    // The system font forgets its faces (after the font set changed); other fonts keep theirs.
    void Forget();

private:
    std::mutex m_lock;
    LOGFONTW m_logFont;
    std::shared_ptr<RealizedFont> m_realized;
};

// The cell height of the system font: 14 pixels at 96 dpi, in proportion to the profile's [screen] dpi.
int SystemFontHeight();
// After ReloadFonts: the system font (a stock object) is made again from the new set when next used.
void ForgetSystemFont();

} // namespace tovix::gdi
